/*
 * Runs the command-line tool on demanding documents and judges it from outside, by exit code,
 * printed text, peak memory and the files it leaves. Each test writes its document to a directory
 * of its own and hands the path to measuredTool with a subcommand such as info or render. Refusals
 * must name their reason, and several tests work out exactly where a limit falls.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QString>
#include <cstdio>

#include "hostile_documents.h"
#include "jpeg_encoder.h"
#include "measured_tool.h"
#include "test_support.h"

namespace keldoc {
namespace {

using test::DocumentDir;
using test::measuredTool;

// Four bytes a character, in either byte order.
QByteArray utf32(const QString& xml, bool bigEndian) {
  // Works from code points, so a character outside the 16-bit range is one unit of four bytes and
  // not two surrogates. The multiplication binds before the shift: 日, U+65E5, becomes 00 00 65 E5
  // in big-endian order and E5 65 00 00 in little-endian.
  QByteArray bytes;
  for (const char32_t c : xml.toUcs4()) {
    for (int k = 0; k < 4; ++k) bytes.append(char(c >> 8 * (bigEndian ? 3 - k : k)));
  }
  return bytes;
}

TEST(HostileTool, Utf32ReadsWhereTheXmlLibraryCanAndIsNamedWhereItCannot) {
  const QString body =
      QStringLiteral("<keldoc><page><text x=\"1\" y=\"1\">日本語</text></page></keldoc>");
  const QString declared = QStringLiteral("<?xml version=\"1.0\" encoding=\"UCS-4\"?>") + body;
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* says;  // on standard output when it reads, else in the message
  };
  const Case cases[] = {
      {"big-endian", utf32(body, true), "日本語"},
      {"big-endian-declared", utf32(declared, true), "日本語"},
      {"little-endian", utf32(body, false),
       "the file is in UTF-32 (little-endian), which cannot "
       "be read"},
      {"marked", utf32(QChar(QChar::ByteOrderMark) + body, true),
       "the file is in UTF-32 (it starts with a UTF-32 byte-order mark)"},
  };
  DocumentDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.write(QLatin1String(c.name) + QStringLiteral(".keldoc"), c.bytes);
    const test::MeasuredRun run = measuredTool({QStringLiteral("text"), path}, dir);
    // The exit code picks the stream to search, since a document that reads puts its text on
    // standard output and a refusal puts its reason in the message.
    if (run.exitCode == 0) {
      EXPECT_TRUE(QString::fromUtf8(run.out).contains(QString::fromUtf8(c.says)));
    } else {
      EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
    }
    // The expected text also tells the expected outcome: the cases that look for 日本語 must exit
    // with 0 and the others must not. Without this line the branch above would follow whatever the
    // tool did.
    EXPECT_EQ(run.exitCode == 0, QString::fromUtf8(c.says) == QStringLiteral("日本語"))
        << run.err.toStdString();
  }
}

TEST(HostileTool, APageOfBillionsOfPixelsIsRefusedBeforeItIsDrawn) {
  DocumentDir dir;
  const QString a3 = dir.write(QStringLiteral("a3.keldoc"),
                               QByteArray("<keldoc papersize=\"8\"><page/></keldoc>"));
  const QString png = dir.path(QStringLiteral("page.png"));
  const test::MeasuredRun run =
      measuredTool({QStringLiteral("render"), a3, QStringLiteral("--dpi"), QStringLiteral("2400"),
                    QStringLiteral("--zoom"), QStringLiteral("1000"), QStringLiteral("-o"), png},
                   dir, 20);
  EXPECT_EQ(run.exitCode, 1);
  // 2400 dpi at 1000 percent is 24000 dots an inch. The A3 sheet of 297 x 420 mm then has 297 /
  // 25.4 x 24000 = 280630 pixels across and 396850 down, about 111 billion in all.
  EXPECT_TRUE(run.err.contains(QStringLiteral("280630 × 396850 pixels"))) << run.err.toStdString();
  // No file at all, not even an empty or partial one, may be left by a refused render.
  EXPECT_FALSE(QFile::exists(png));
}

TEST(HostileTool, APictureOfThousandsOfScansIsRefusedByName) {
  DocumentDir dir;
  struct Case {
    // The run with none added shows that a progressive picture of this size is accepted as such,
    // so the refusal of the other comes from its number of scans.
    int extraScans;
    int exitCode;
  };
  // A progressive picture of ten scans reads; one of a thousand more is refused.
  for (const Case c : {Case{0, 0}, Case{1000, 1}}) {
    SCOPED_TRACE(c.extraScans);
    const QString path =
        dir.write(QStringLiteral("scans.keldoc"),
                  test::documentWithPicture(test::progressiveJpeg(640, 480, c.extraScans)));
    const test::MeasuredRun run = measuredTool({QStringLiteral("info"), path}, dir);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    if (c.exitCode != 0) {
      EXPECT_TRUE(run.err.contains(
          QStringLiteral("picture \"p\" cannot be decoded: the picture is stored in more than "
                         "500 scans")))
          << run.err.toStdString();
    }
  }
}

// A page of `count` empty elements of four bytes each.
QByteArray pageOfTinyElements(qsizetype count) {
  return "<keldoc><page>" + QByteArray("<a/>").repeated(count) + "</page></keldoc>";
}

TEST(HostileTool, MoreElementsThanTheFileCouldMeanAreRefusedWhereTheyPassTheLimit) {
  DocumentDir dir;
  const QString path =
      dir.write(QStringLiteral("elements.keldoc"), pageOfTinyElements(300000) + "\n<bad");
  const test::MeasuredRun run = measuredTool({QStringLiteral("info"), path}, dir);
  EXPECT_NE(run.exitCode, 0);
  // Named before the fault further on, which the parse never reaches.
  EXPECT_TRUE(run.err.contains(QStringLiteral(
      "elements.keldoc:1: the file holds more than 262144 elements, comments and processing "
      "instructions: a file of 1200035 bytes may hold one for every 48 of its bytes, and 262144 "
      "in any case")))
      << run.err.toStdString();
}

TEST(HostileTool, TenMillionSiblingsStayWithinFiveTimesTheFile) {
  DocumentDir dir;
  // At 40000030 bytes, one element for every 48 comes to 833333, above the fixed 262144, so here
  // the limit grows with the file; ten million elements are still far beyond it.
  const QByteArray document = pageOfTinyElements(10000000);
  const QString path = dir.write(QStringLiteral("siblings.keldoc"), document);
  const test::MeasuredRun run = measuredTool({QStringLiteral("info"), path}, dir);
  EXPECT_NE(run.exitCode, 0);
  EXPECT_TRUE(run.err.contains(QStringLiteral("elements"))) << run.err.toStdString();
  std::printf("peak memory: %ld KiB for a file of %lld bytes\n", run.peakKiB,
              static_cast<long long>(document.size()));
  // Where the measurement says nothing useful the figure is only printed. Elsewhere the peak,
  // turned from KiB into bytes, must stay under five times the file, about 200 million bytes.
  if (test::kPeakMemoryIsMeaningful) {
    EXPECT_LT(run.peakKiB * 1024, 5 * document.size());
  }
}

// A document whose one page draws picture "p" at each of `places` (x, y, width in millimetres).
QByteArray pageDrawing(const QByteArray& jpeg, const QList<QList<int>>& places) {
  // The picture is stored once and only referred to by name at each place. Each place must hold
  // three numbers, as they are indexed without a check.
  QByteArray page = "<keldoc><jpeg name=\"p\">" + jpeg.toBase64() + "</jpeg><page>";
  for (const QList<int>& place : places) {
    page += QStringLiteral("<drawjpeg name=\"p\" x=\"%1\" y=\"%2\" width=\"%3\"/>")
                .arg(place[0])
                .arg(place[1])
                .arg(place[2])
                .toUtf8();
  }
  return page + "</page></keldoc>";
}

TEST(HostileTool, APictureDrawnManyTimesGoesIntoAPdfOnce) {
  QImage pixels(600, 400, QImage::Format_RGB32);
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x) pixels.setPixel(x, y, qRgb(x * 7, y * 13, x ^ y));
  // The largest first, then 300 smaller copies over the page.
  QList<QList<int>> places{{0, 0, 200}};
  // Twenty columns 10 mm apart and fifteen rows 18 mm apart: the last copy, i = 299, is at x =
  // 190, y = 252. A width of 9 mm keeps neighbours in a row from touching.
  for (int i = 0; i < 300; ++i) places.append({(i % 20) * 10, (i / 20) * 18, 9});
  DocumentDir dir;
  const QString path =
      dir.write(QStringLiteral("copies.keldoc"), pageDrawing(encodeJpeg(pixels, 90), places));
  const QString pdf = dir.path(QStringLiteral("copies.pdf"));
  const test::MeasuredRun run =
      measuredTool({QStringLiteral("pdf"), path, QStringLiteral("-o"), pdf}, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Searches the raw bytes of the PDF, where each image object carries this entry in its
  // dictionary.
  EXPECT_EQ(file.readAll().count("/Subtype /Image"), 1);
  // Every place draws the one image, at the size of the largest.
  QProcess images;
  images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
  // waitForFinished also returns false when the program could not be started. The skip comes after
  // the count of image objects, so that part is tested without pdfimages too.
  if (!images.waitForFinished()) GTEST_SKIP() << "pdfimages (poppler-utils) is not installed";
  const QList<QByteArray> lines = images.readAllStandardOutput().trimmed().split('\n');
  ASSERT_EQ(lines.size(), 2 + 301);  // a header of two lines, then one for each place
  // Columns are padded with runs of spaces, which simplified() reduces to one each before the
  // split. Fields 3, 4 and 10 are the width, the height and the object number; equal object
  // numbers mean the same stored image.
  const auto sizeAndObject = [](const QByteArray& line) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    return fields.value(3) + "x" + fields.value(4) + " object " + fields.value(10);
  };
  // The first place, 200 mm wide, must hold the picture with all its 600 x 400 pixels; the 300
  // lines after it are then compared with this one.
  EXPECT_TRUE(sizeAndObject(lines[2]).startsWith("600x400 object "));
  for (const QByteArray& line : lines.mid(3))
    EXPECT_EQ(sizeAndObject(line), sizeAndObject(lines[2]));
}

}  // namespace
}  // namespace keldoc
