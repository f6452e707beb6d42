#include "output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "test_support.h"

namespace keldoc {
namespace {

QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replacing a file keeps what belongs to the name: its permissions, and a link that leads to it.
TEST(OutputFile, ReplacesTheFileBehindALinkAndKeepsItsPermissions) {
  test::DocumentDir dir;
  const QString real = dir.write("real.keldoc", QByteArray("old"));
  QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  const QString link = dir.path("link.keldoc");
  ASSERT_TRUE(QFile::link(real, link));
  writeWholeFile(link, "new");
  EXPECT_EQ(contentOf(real), "new");
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A write that is never committed (the job failed part way) leaves the old file and no other.
TEST(OutputFile, WithoutCommitTheOldFileStays) {
  test::DocumentDir dir;
  const QString target = dir.write("out.pdf", QByteArray("old"));
  {
    OutputFile file(target);
    file.write(QByteArray(1 << 20, 'n'));
  }
  EXPECT_EQ(contentOf(target), "old");
  EXPECT_EQ(QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

}  // namespace
}  // namespace keldoc
