#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "full_disk.h"
#include "test_support.h"
#include "tool_process.h"

namespace keldoc::test {
namespace {

// A shell command line with $T the tool and $D the folder: the way to pass names that are not
// UTF-8, which QProcess cannot.
ToolRun shell(const QString& script, const QString& folder) {
  return run(QStringLiteral("sh"), {QStringLiteral("-c"), script}, [&](QProcess& process) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("T"), QStringLiteral(KELDOC_TOOL));
    environment.insert(QStringLiteral("D"), folder);
    process.setProcessEnvironment(environment);
  });
}

const QString kTwoPages = QStringLiteral(R"(<keldoc title="Report">
  <jpeg name="logo">%1</jpeg>
  <page><rect x="20" y="20" width="50" height="30" fill="black"/><drawjpeg name="logo" x="100" y="20" width="40"/></page>
  <page><text x="20" y="20" width="100" height="20">Second page</text></page>
</keldoc>)");

class OutputTargets : public ::testing::Test {
 protected:
  QString document() { return inputs.write("report.keldoc", kTwoPages.arg(pictureBase64(80, 40))); }
  QString picture(const QString& name = QStringLiteral("photo.jpg")) {
    QImage image(64, 48, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 4, y * 5, 128));
    return inputs.write(name, encodeJpeg(image, 90));
  }
  DocumentDir inputs;
};

// Each writing command on a disk that is full: the old file stays byte for byte, the exit
// status says failure and the message gives the file and the system's reason.
TEST_F(OutputTargets, FullDiskLeavesTheOldFileWholeAndSaysWhy) {
  FullDisk disk;
  QDir().mkpath(disk.path("pages"));
  struct Case {
    const char* target;
    QStringList args;  // %1 stands for the target
  };
  const Case cases[] = {
      {"doc.keldoc", {"convert", picture(), "-o", "%1"}},
      {"doc.php", {"convert", picture(), "-o", "%1", "--php"}},
      {"page.png", {"render", document(), "-o", "%1"}},
      {"pages/page-1.png", {"render", document(), "-o", disk.path("pages")}},
      {"doc.pdf", {"pdf", document(), "-o", "%1"}},
      {"thumb.png", {"thumbnail", document(), "%1", "64"}},
  };
  for (const Case& c : cases) disk.putOldFile(c.target, QByteArray("old ") + c.target);
  disk.fill();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const QString target = disk.path(c.target);
    QStringList args = c.args;
    args.replaceInStrings(QStringLiteral("%1"), target);
    const ToolRun result = tool(args, [&](QProcess& process) { disk.prepare(process); });
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(
        result.err.contains(QStringLiteral("Cannot write \"%1\": writing the content failed (%2)")
                                .arg(target, disk.reason())))
        << result.err.toStdString();
    EXPECT_EQ(contentOf(target), QByteArray("old ") + c.target);
  }
  QStringList left = QDir(disk.path(".")).entryList(QDir::Files | QDir::Hidden);
  left.removeAll(QStringLiteral(".filler"));
  EXPECT_EQ(left.size(), 5) << "a stray new file";
}

TEST_F(OutputTargets, NamedPipeAndDeviceAreWrittenInPlace) {
  const QString fifo = inputs.path("pipe");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // The reader waits for the writer to come and go, or at most 20 seconds: a tool that replaced
  // the pipe would never come.
  QByteArray received;
  std::thread reader([&] {
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<char> chunk(1 << 16);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd ready{fd, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&ready, 1, int(left.count())) <= 0) break;
      const ssize_t n = ::read(fd, chunk.data(), chunk.size());
      if (n > 0)
        received.append(chunk.data(), n);
      else if (n == 0 || errno != EAGAIN)
        break;  // the writer has gone
    }
    ::close(fd);
  });
  const ToolRun result = tool({"render", document(), "-o", fifo});
  reader.join();
  EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_EQ(QImage::fromData(received, "PNG").size(), QSize(711, 1006));
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  // A null device of our own where we may make one, so that a fault cannot replace the system's.
  QString device = inputs.path("null");
  if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    device = QStringLiteral("/dev/null");
  EXPECT_EQ(tool({"pdf", document(), "-o", device}).exitCode, 0);
  ASSERT_EQ(::lstat(QFile::encodeName(device).constData(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(OutputTargets, DashIsStandardOutputForEveryKindOfOutput) {
  struct Case {
    QStringList args;
    QString reader;
    QStringList readerArgs;
    QString expected;
  };
  const Case cases[] = {
      {{"render", document(), "-o", "-", "--dpi", "30"}, "file", {"-"}, "PNG image data"},
      {{"thumbnail", document(), "-", "32"}, "file", {"-"}, "PNG image data"},
      {{"pdf", document(), "-o", "-"}, "pdfinfo", {"-"}, "Pages:           2"},
      {{"convert", picture(), "-o", "-"}, "file", {"-"}, "XML 1.0 document"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QProcess producer, consumer;
    producer.setStandardOutputProcess(&consumer);
    consumer.start(c.reader, c.readerArgs);
    producer.start(QStringLiteral(KELDOC_TOOL), c.args);
    ASSERT_TRUE(producer.waitForFinished(60000));
    ASSERT_TRUE(consumer.waitForFinished(60000));
    EXPECT_EQ(producer.exitCode(), 0) << producer.readAllStandardError().toStdString();
    EXPECT_TRUE(consumer.readAllStandardOutput().contains(c.expected.toUtf8()));
  }
  // A document on standard output is named after its picture, as the loader needs.
  const ToolRun converted = tool({"convert", picture(), "-o", "-"});
  EXPECT_TRUE(converted.out.contains("<drawjpeg name=\"photo\""));
}

TEST_F(OutputTargets, FullOrClosedStandardOutputIsAFailure) {
  const QStringList commands[] = {
      {"info", document()},
      {"render", document(), "-o", "-"},
      {"pdf", document(), "-o", "-"},
      {"convert", picture(), "-o", "-"},
  };
  for (const QStringList& args : commands) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const ToolRun full =
        tool(args, [](QProcess& process) { process.setStandardOutputFile("/dev/full"); });
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_TRUE(
        full.err.contains("Cannot write \"standard output\": writing the content failed "
                          "(No space left on device)"))
        << full.err.toStdString();
    const ToolRun closed =
        run("sh", QStringList{"-c", "exec \"$0\" \"$@\" >&-", KELDOC_TOOL} + args);
    EXPECT_EQ(closed.exitCode, 1);
    EXPECT_TRUE(closed.err.contains("(Bad file descriptor)")) << closed.err.toStdString();
  }
}

TEST_F(OutputTargets, FolderIsRefusedWhereOneFileIsWritten) {
  // A folder named as -o is one to write into; a name a pattern makes is one file.
  QDir().mkpath(inputs.path("report.pdf"));
  for (const QStringList& args : {QStringList{"pdf", document(), "-o", inputs.path("%n.pdf")},
                                  QStringList{"thumbnail", document(), inputs.path("."), "64"}}) {
    const ToolRun result = tool(args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("it is a directory")) << result.err.toStdString();
  }
}

TEST_F(OutputTargets, BatchRefusesTwoPicturesThatWouldWriteOneFile) {
  QDir().mkpath(inputs.path("d1"));
  QDir().mkpath(inputs.path("d2"));
  QImage(8, 8, QImage::Format_RGB888).save(inputs.path("d2/x.bmp"), "BMP");
  const QString jpeg = picture(QStringLiteral("d1/x.jpg"));
  const QString out = inputs.path("out/");
  const ToolRun result = tool({"convert", jpeg, inputs.path("d2/x.bmp"), "-o", out});
  EXPECT_NE(result.exitCode, 0);
  EXPECT_TRUE(result.err.contains(QStringLiteral("\"%1\" and \"%2\" would both write \"%3\"")
                                      .arg(jpeg, inputs.path("d2/x.bmp"), out + "x.keldoc")))
      << result.err.toStdString();
  EXPECT_FALSE(QFile::exists(out)) << "something was written";
}

// An output that is an input, under any name or link, would replace what is being read: refused
// as a usage error before anything is written.
TEST_F(OutputTargets, OutputThatIsAnInputIsRefused) {
  const QString doc = document();
  const QString photo = picture();
  ASSERT_EQ(::link(QFile::encodeName(doc).constData(),
                   QFile::encodeName(inputs.path("hard.keldoc")).constData()),
            0);
  QFile::link(doc, inputs.path("soft.pdf"));
  QFile::link(photo, inputs.path("soft.keldoc"));
  const QString png = inputs.write("page-2.png", contentOf(doc));  // a document named like a page
  const QStringList cases[] = {
      {"pdf", doc, "-o", doc},
      {"pdf", doc, "-o", inputs.path("soft.pdf")},
      {"info", doc, "-o", inputs.path("hard.keldoc")},
      {"text", doc, "-o", inputs.path("./sub/../report.keldoc")},
      {"thumbnail", png, png, "64"},
      {"render", png, "-o", inputs.path("page-%d.png")},
      {"convert", photo, "-o", photo},
      {"convert", photo, "-o", inputs.path("soft.keldoc")},
  };
  QDir().mkpath(inputs.path("sub"));
  const QByteArray docBytes = contentOf(doc), photoBytes = contentOf(photo);
  for (const QStringList& args : cases) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const ToolRun result = tool(args);
    EXPECT_EQ(result.exitCode, 64);
    EXPECT_TRUE(result.err.contains("itself; nothing was written")) << result.err.toStdString();
    EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1);
    EXPECT_EQ(contentOf(doc), docBytes);
    EXPECT_EQ(contentOf(photo), photoBytes);
    EXPECT_EQ(contentOf(png), docBytes);
  }
  // Standard output appended to the document is the document too.
  const ToolRun appended = run("sh", {"-c", "exec \"$0\" info \"$1\" >> \"$1\"", KELDOC_TOOL, doc});
  EXPECT_EQ(appended.exitCode, 64);
  EXPECT_TRUE(appended.err.contains("standard output is the input")) << appended.err.toStdString();
  EXPECT_EQ(contentOf(doc), docBytes);
  EXPECT_EQ(QDir(inputs.path(".")).entryList(QDir::Hidden | QDir::Files).filter(".part"),
            QStringList());
}

// A link names where the output goes: the file it leads to is replaced and the link stays; a
// link that leads to no file is refused, and stays as it was.
TEST_F(OutputTargets, OutputThroughASymbolicLink) {
  const QString doc = document();
  const QString target = inputs.write("target.pdf", QByteArray("old"));
  QFile::link(target, inputs.path("link.pdf"));
  ASSERT_EQ(tool({"pdf", doc, "-o", inputs.path("link.pdf")}).exitCode, 0);
  EXPECT_TRUE(contentOf(target).startsWith("%PDF"));
  EXPECT_TRUE(QFileInfo(inputs.path("link.pdf")).isSymLink());

  QFile::link(inputs.path("nowhere.pdf"), inputs.path("dangling.pdf"));
  QFile::link(inputs.path("loop-b.pdf"), inputs.path("loop-a.pdf"));
  QFile::link(inputs.path("loop-a.pdf"), inputs.path("loop-b.pdf"));
  for (const auto& [link, why] : {std::pair{"dangling.pdf", "No such file or directory"},
                                  std::pair{"loop-a.pdf", "Too many levels of symbolic links"}}) {
    SCOPED_TRACE(link);
    const ToolRun result = tool({"pdf", doc, "-o", inputs.path(link)});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(
        QStringLiteral("Cannot write \"%1\": it is a symbolic link that leads to no file (%2)")
            .arg(inputs.path(link), why)))
        << result.err.toStdString();
    EXPECT_TRUE(QFileInfo(inputs.path(link)).isSymLink());
  }
  EXPECT_FALSE(QFile::exists(inputs.path("nowhere.pdf")));
}

// A control character in a name would break a message over lines or move the cursor: shown as
// its bytes, as bytes that are not UTF-8 are.
TEST_F(OutputTargets, ControlCharactersInNamesAreShownEscaped) {
  const QString broken = inputs.write("line\nbreak.keldoc", QByteArray("no markup"));
  const struct {
    QStringList args;
    QString shown;
  } cases[] = {
      {{"info", broken}, "line\\x0Abreak.keldoc:1: "},
      {{"info", inputs.path("gone\r\x1b[2J.keldoc")}, "gone\\x0D\\x1B[2J.keldoc\": "},
      {{"pdf", document(), "-o", inputs.path("no-dir\t/x.pdf")}, "no-dir\\x09/x.pdf"},
      {{"convert", inputs.path("tab\there.jpg"), "-o", "-"}, "tab\\x09here.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const ToolRun result = tool(c.args);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains(c.shown)) << result.err.toStdString();
    EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString();
    EXPECT_FALSE(result.err.contains(QLatin1Char('\r')) || result.err.contains(QLatin1Char('\t')) ||
                 result.err.contains(QChar(0x1B)));
  }
}

// Names are bytes: one that is not UTF-8 is read, written and described under its own bytes,
// and shown escaped; a name XML cannot carry stops the conversion.
TEST_F(OutputTargets, FileNamesThatAreNotUtf8) {
  const QString folder = inputs.path(".");
  QFile::copy(picture(), folder + "/photo-copy.jpg");
  const ToolRun made = shell(R"(cp "$D/photo-copy.jpg" "$D/$(printf '\377').jpg" &&
      "$T" convert "$D/$(printf '\377').jpg" -o "$D/$(printf '\377').keldoc" &&
      "$T" render "$D/$(printf '\377').keldoc" -o "$D/$(printf '\377').png" --dpi 20 &&
      "$T" info "$D/$(printf '\377').keldoc")",
                             folder);
  ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
  const QJsonObject info = QJsonDocument::fromJson(made.out).object();
  EXPECT_EQ(info["pictures"].toArray()[0].toObject()["name"].toString(), QStringLiteral("\uFFFD"));
  for (const char* name : {"/\xff.keldoc", "/\xff.png"}) {
    struct stat st {};
    EXPECT_EQ(::stat((QFile::encodeName(folder) + name).constData(), &st), 0) << name;
  }

  const ToolRun missing = shell(R"("$T" info "$D/missing-$(printf '\377').keldoc")", folder);
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.err.contains("missing-\\xFF.keldoc\": No such file or directory"))
      << missing.err.toStdString();

  const ToolRun refused =
      shell(R"("$T" convert "$D/photo-copy.jpg" -o "$D/$(printf '\357\277\277').keldoc")", folder);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(refused.err.contains("the character U+FFFF")) << refused.err.toStdString();
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/\uFFFF.keldoc")));
  // The temporary folder's clean-up cannot name these.
  for (const char* name : {"/\xff.jpg", "/\xff.keldoc", "/\xff.png"})
    ::unlink((QFile::encodeName(folder) + name).constData());
}

}  // namespace
}  // namespace keldoc::test
