#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <vector>

#include "jpeg_encoder.h"
#include "php_cgi.h"
#include "test_support.h"
#include "tool_process.h"

namespace keldoc::test {
namespace {

// The same row again and again: a big picture to compress without holding it.
class FlatRows : public PictureRows {
 public:
  explicit FlatRows(QSize size) : size_(size), row_(size.width() * 3, '\x60') {}
  QSize size() const override { return size_; }
  const uchar* nextRow() override { return reinterpret_cast<const uchar*>(row_.constData()); }

 private:
  QSize size_;
  QByteArray row_;
};

// An 8-bit run-length bitmap of one grey, its rows made of runs of 255 pixels.
QByteArray runLengthBitmap(int width, int height) {
  QByteArray row;
  for (int left = width; left > 0; left -= 255) row += char(qMin(left, 255)), row += '\x07';
  row += QByteArray("\0\0", 2);
  QByteArray runs = row.repeated(height) + QByteArray("\0\x01", 2);
  const int offset = 14 + 40 + 4 * 256;
  QByteArray header(offset, '\0');
  char* h = header.data();
  h[0] = 'B';
  h[1] = 'M';
  qToLittleEndian<quint32>(quint32(offset + runs.size()), h + 2);
  qToLittleEndian<quint32>(offset, h + 10);
  qToLittleEndian<quint32>(40, h + 14);
  qToLittleEndian<qint32>(width, h + 18);
  qToLittleEndian<qint32>(height, h + 22);
  qToLittleEndian<quint16>(1, h + 26);
  qToLittleEndian<quint16>(8, h + 28);
  qToLittleEndian<quint32>(1, h + 30);  // run-length, 8 bits
  qToLittleEndian<quint32>(quint32(runs.size()), h + 34);
  for (int i = 0; i < 256; ++i) h[54 + 4 * i] = h[55 + 4 * i] = h[56 + 4 * i] = char(i);
  return header + runs;
}

// The highest resident memory of keldoc-tool run to its end, in KiB, by the kernel's account;
// -1 when it fails.
long peakKiB(const QStringList& args) {
  std::vector<QByteArray> owned{QByteArray(KELDOC_TOOL)};
  for (const QString& arg : args) owned.push_back(QFile::encodeName(arg));
  std::vector<char*> argv;
  for (QByteArray& arg : owned) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // Memory a sanitizer holds back after it is freed is no memory the tool keeps.
    ::setenv("ASAN_OPTIONS", "quarantine_size_mb=8", 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

class ConvertCommand : public ::testing::Test {
 protected:
  QString jpeg(const QString& name, QSize size = {64, 48}) {
    FlatRows rows(size);
    return dir.write(name, encodeJpeg(rows, 80));
  }
  QString bitmap(const QString& name, QSize size = {40, 30}) {
    QImage image(size, QImage::Format_RGB888);
    image.fill(QColor(200, 30, 30));
    const QString path = dir.path(name);
    EXPECT_TRUE(image.save(path, "BMP"));
    return path;
  }
  // The pixel size of the picture a document carries, as the loader reads it.
  QSize pictureSize(const QString& document) {
    const ToolRun info = tool({"info", document});
    EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
    const QJsonArray pictures = QJsonDocument::fromJson(info.out).object()["pictures"].toArray();
    if (pictures.isEmpty()) return {};
    const QJsonObject picture = pictures.first().toObject();
    return {picture["width"].toInt(), picture["height"].toInt()};
  }
  // A shell command line with $T the tool and $D the folder.
  ToolRun shell(const QString& script) {
    return run(QStringLiteral("sh"), {QStringLiteral("-c"), script}, [&](QProcess& process) {
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      environment.insert(QStringLiteral("T"), QStringLiteral(KELDOC_TOOL));
      environment.insert(QStringLiteral("D"), dir.path(QStringLiteral(".")));
      process.setProcessEnvironment(environment);
    });
  }
  DocumentDir dir;
};

TEST_F(ConvertCommand, TellsAPictureByItsBytesWhateverItsName) {
  const struct {
    QString picture;
    QSize size;
  } cases[] = {
      {jpeg("a.jpeg"), {64, 48}},  {jpeg("b.jpe"), {64, 48}}, {jpeg("c.JPEG"), {64, 48}},
      {jpeg("d"), {64, 48}},       {jpeg("e.bmp"), {64, 48}}, {bitmap("f.jpg"), {40, 30}},
      {bitmap("g.bmp"), {40, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture.toStdString());
    const QString out = c.picture + QStringLiteral(".keldoc");
    const ToolRun result = tool({"convert", c.picture, "-o", out});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, QString());
    EXPECT_EQ(pictureSize(out), c.size);
  }
}

TEST_F(ConvertCommand, PicturesFromPipesAreReadAndDevicesRefusedInOneLine) {
  jpeg("p.jpg", {70, 20});
  bitmap("p.bmp", {33, 11});
  for (const auto& [name, size] : {std::pair{"p.jpg", QSize(70, 20)}, {"p.bmp", QSize(33, 11)}}) {
    SCOPED_TRACE(name);
    const ToolRun piped = shell(
        QStringLiteral(R"(cat "$D/%1" | "$T" convert /dev/stdin -o "$D/%1.keldoc")").arg(name));
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.err, QString());
    EXPECT_EQ(pictureSize(dir.path(QStringLiteral("%1.keldoc").arg(name))), size);
  }

  QDir().mkpath(dir.path("folder"));
  const std::pair<QString, const char*> refused[] = {
      {QStringLiteral("/dev/null"), "it is empty"},
      {QStringLiteral("/dev/zero"), "it is neither a JPEG file nor a Windows bitmap"},
      {dir.write("notes.txt", QByteArray("plain words\n")),
       "it is neither a JPEG file nor a Windows bitmap"},
      {dir.path("folder"), "it is a directory"},
  };
  for (const auto& [picture, why] : refused) {
    SCOPED_TRACE(picture.toStdString());
    const ToolRun result = tool({"convert", picture, "-o", dir.path("x.keldoc")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              QStringLiteral("keldoc-tool convert: Cannot open the picture \"%1\": %2\n")
                  .arg(picture, why));
  }
  EXPECT_FALSE(QFile::exists(dir.path("x.keldoc")));
}

// The picture ends long before the file does: only the picture is read.
TEST_F(ConvertCommand, HugeSparseJpegIsReadAsFarAsItsPicture) {
  const QString picture = jpeg("sparse.jpg");
  if (::truncate(QFile::encodeName(picture).constData(), qint64(64) << 30) != 0)
    GTEST_SKIP() << "no sparse file of 64 GB here";
  const ToolRun result = tool({"convert", picture, "-o", dir.path("sparse.keldoc")});
  QFile::remove(picture);
  EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_EQ(pictureSize(dir.path("sparse.keldoc")), QSize(64, 48));
}

// A JPEG goes from decoder to encoder a row at a time, and a run-length bitmap is held at one
// byte a pixel: the tool's peak grows by far less than the 3 or 4 bytes a pixel a whole copy
// would take.
TEST_F(ConvertCommand, BigPicturesAreCompressedRowByRow) {
  const QSize size(8192, 4096);  // 32 megapixels
  const long small = peakKiB({"convert", jpeg("small.jpg"), "-o", dir.path("small.keldoc")});
  const long fromJpeg = peakKiB({"convert", jpeg("big.jpg", size), "-o", dir.path("j.keldoc")});
  const long fromBitmap =
      peakKiB({"convert", dir.write("big.bmp", runLengthBitmap(size.width(), size.height())), "-o",
               dir.path("b.keldoc")});
  ASSERT_GT(small, 0);
  ASSERT_GT(fromJpeg, 0);
  ASSERT_GT(fromBitmap, 0);
  std::printf("peaks: small %ld KiB, JPEG %ld KiB, bitmap %ld KiB\n", small, fromJpeg, fromBitmap);
  constexpr long kMegapixelsKiB = 32 * 1024;  // one byte a pixel
  if (kPeakMemoryIsMeaningful) {
    EXPECT_LT(fromJpeg - small, kMegapixelsKiB / 2);
    EXPECT_LT(fromBitmap - small, kMegapixelsKiB + kMegapixelsKiB / 2);
  }
  EXPECT_EQ(pictureSize(dir.path("j.keldoc")), size);
  EXPECT_EQ(pictureSize(dir.path("b.keldoc")), size);
}

// With PHP's output buffering off, what the script sends before its headers would go out first
// and take the headers' place.
TEST_F(ConvertCommand, ScriptSendsItsHeadersFirst) {
  if (!phpCgiInstalled()) GTEST_SKIP() << "php-cgi is not installed";
  const QString script = dir.path("served.php");
  ASSERT_EQ(tool({"convert", jpeg("served.jpg"), "--php", "-o", script}).exitCode, 0);
  const CgiReply reply = runPhpCgi(script);
  EXPECT_TRUE(reply.headers.contains("Content-type: application/keldoc; charset=UTF-8"))
      << reply.headers.join('\n').toStdString();
  EXPECT_TRUE(reply.body.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\""));
}

}  // namespace
}  // namespace keldoc::test
