#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "document_loader.h"
#include "test_support.h"

namespace keldoc {
namespace {

const QByteArray kAsksToBeDeleted = "<keldoc cansave=\"1\" delete=\"1\"><page/></keldoc>";
const QByteArray kPlain = "<keldoc><page/></keldoc>";

// Points the link at target in one step, as `ln -sfn` does.
void pointLink(const QByteArray& link, const QByteArray& target) {
  const QByteArray fresh = link + ".new";
  ::symlink(target.constData(), fresh.constData());
  ::rename(fresh.constData(), link.constData());
}

// Loads the file and carries out its delete request, as the window does.
void load(const QString& path, const std::function<void()>& pump = {}) {
  const RegionalSettings regional = RegionalSettings::japanese();
  LoadOptions options;
  options.regional = &regional;
  options.pump = pump;
  honourDeleteRequest(loadBook(DocumentSource::file(path), options));
}

// The delete goes to the file that was read, through the folder it was read from, even when a
// link on the path now leads to another folder.
TEST(DeleteRequest, DeletesTheFileReadThoughTheFolderLinkMovedOn) {
  test::DocumentDir dir;
  QDir().mkpath(dir.path("a"));
  QDir().mkpath(dir.path("b"));
  const QString read = dir.write("a/doc.keldoc", kAsksToBeDeleted);
  const QString other = dir.write("b/doc.keldoc", kAsksToBeDeleted);
  const QByteArray link = QFile::encodeName(dir.path("link"));
  pointLink(link, "a");
  bool moved = false;
  load(dir.path("link/doc.keldoc"), [&] {
    if (!std::exchange(moved, true)) pointLink(link, "b");
  });
  EXPECT_FALSE(QFile::exists(read));
  EXPECT_TRUE(QFile::exists(other));
}

// Loads race a link that flips between two folders; only the folder that asks for the delete
// may lose its file. The window between a check and a delete by path is a few microseconds, which
// a few thousand loads hit; bounded by a count and a deadline.
TEST(DeleteRequest, AFolderLinkSwappedDuringLoadsNeverRedirectsTheDelete) {
  test::DocumentDir dir;
  QDir().mkpath(dir.path("asks"));
  QDir().mkpath(dir.path("keeps"));
  const QString keeps = dir.write("keeps/doc.keldoc", kPlain);
  const QByteArray link = QFile::encodeName(dir.path("link"));
  pointLink(link, "asks");

  std::atomic<bool> stop = false;
  std::thread swapper([&] {
    while (!stop) {
      pointLink(link, "keeps");
      pointLink(link, "asks");
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int deletes = 0;
  for (int i = 0; i < 20000 && std::chrono::steady_clock::now() < deadline; ++i) {
    const QString asks = dir.write("asks/doc.keldoc", kAsksToBeDeleted);
    test::errorOf([&] { load(dir.path("link/doc.keldoc")); });
    if (!QFile::exists(asks)) ++deletes;
    if (!QFile::exists(keeps)) break;
  }
  stop = true;
  swapper.join();
  EXPECT_TRUE(QFile::exists(keeps)) << "a file that was not read was deleted";
  EXPECT_GT(deletes, 0) << "no load read the folder that asks for the delete";
}

}  // namespace
}  // namespace keldoc
