/*
 * Runs keldoc-tool's commands on small documents and checks what a user would meet: the exit code,
 * the text on stderr, the bytes on stdout and the files written. A test writes its input into the
 * fixture's folder, hands the path to tool() and reads the result back with an independent reader
 * such as Qt's JSON parser, QImage or the poppler programs. Expected pixel positions and sizes are
 * worked out from millimetres on the page. One test also draws the page in its own process and
 * compares it with the tool's picture pixel for pixel.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include "drawing_context.h"
#include "gui_app.h"
#include "load_file.h"
#include "page_raster.h"
#include "surface_color.h"
#include "test_support.h"
#include "tool_process.h"

namespace keldoc::test {
namespace {

// The root's page="2" makes the second page the start page, so commands that use the start page
// and those that use the first can be told apart. No paper size is given, so tests using this text
// also rely on the default sheet. %1 takes the base64 of the picture.
const QString kTwoPages = QStringLiteral(R"(<keldoc title="Report" page="2">
  <jpeg name="logo">%1</jpeg>
  <page><rect x="20" y="20" width="50" height="30" fill="black"/><drawjpeg name="logo" x="100" y="20" width="40"/></page>
  <page><text x="20" y="20" width="100" height="20">Second page</text></page>
</keldoc>)");

class KeldocTool : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so file names can repeat from one test to
  // another.
  DocumentDir dir;
  // Each call writes report.keldoc anew with the same text and gives its path, so a test may call
  // it as often as it likes and still mean one document.
  QString document() { return dir.write("report.keldoc", kTwoPages.arg(pictureBase64(80, 40))); }
};

TEST_F(KeldocTool, InfoDescribesTheDocumentAsJson) {
  const ToolRun run = tool({"info", document()});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // Parsing the whole of stdout also proves that nothing but JSON is printed there: a stray line
  // would leave the object empty and the counts at 0.
  const QJsonObject info = QJsonDocument::fromJson(run.out).object();
  EXPECT_EQ(info["pageCount"].toInt(), 2);
  EXPECT_EQ(info["startPage"].toInt(), 2);
  EXPECT_EQ(info["title"].toString(), "Report");
  // The document names no paper, so 9, the code for A4, is the default.
  EXPECT_EQ(info["paper"].toObject()["code"].toInt(), 9);
  EXPECT_EQ(info["pictures"].toArray()[0].toObject()["width"].toInt(), 80);
  // "pages" is an array of pages, each an array of drawn items, so [0][0] is the rectangle of the
  // first page.
  const QJsonObject rect = info["pages"].toArray()[0].toArray()[0].toObject();
  EXPECT_EQ(rect["kind"].toString(), "rect");
  EXPECT_EQ(rect["brush"].toObject()["color"].toString(), "#000000");
  EXPECT_EQ(info["pages"].toArray()[1].toArray()[0].toObject()["text"].toString(), "Second page");
}

// 24 photos of 12 megapixels, 288 million pixels together: an album opens in info and in the
// thumbnailer however many pixels its pictures hold together.
TEST_F(KeldocTool, AlbumOfTwelveMegapixelPhotosOpens) {
  // The photo is encoded once and its text used 24 times. The names differ, so the loader still
  // has 24 pictures to account for.
  const QByteArray photo = pictureBase64(4000, 3000, QColor(90, 140, 200)).toLatin1();
  QByteArray xml = "<keldoc>";
  for (int i = 0; i < 24; ++i) {
    const QByteArray name = "photo-" + QByteArray::number(i);
    // The page comes before the picture it names, so a name must be resolved even when its picture
    // is defined later in the file.
    xml += "<page><drawjpeg name=\"" + name + "\" x=\"15\" y=\"20\" width=\"180\"/></page>";
    xml += "<jpeg name=\"" + name + "\">" + photo + "</jpeg>";
  }
  const QString album = dir.write("album.keldoc", QString::fromLatin1(xml + "</keldoc>"));

  const ToolRun info = tool({"info", album});
  ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
  const QJsonArray pictures = QJsonDocument::fromJson(info.out).object()["pictures"].toArray();
  ASSERT_EQ(pictures.size(), 24);
  EXPECT_EQ(pictures[23].toObject()["width"].toInt(), 4000);
  EXPECT_EQ(pictures[23].toObject()["height"].toInt(), 3000);

  const QString thumbnail = dir.path("album.png");
  // The sheet is upright, so 256 is its height. The photo covers 15 to 195 mm across and, at 4:3,
  // 20 to 155 mm down; the point sampled below, about 105 mm across and 99 mm down, lies well
  // inside it.
  const ToolRun drawn = tool({"thumbnail", album, thumbnail, "256"});
  ASSERT_EQ(drawn.exitCode, 0) << drawn.err.toStdString();
  const QImage page(thumbnail);
  EXPECT_EQ(page.height(), 256);
  // The photo, at the middle of the page's width a third of the way down.
  const QColor middle = page.pixelColor(page.width() / 2, page.height() / 3);
  // The photo has been through JPEG and was scaled down, so its colour is only near the one it was
  // made with.
  EXPECT_NEAR(middle.red(), 90, 6);
  EXPECT_NEAR(middle.blue(), 200, 6);
}

TEST_F(KeldocTool, InfoNeverDeletesTheDocument) {
  const QString path = dir.write(
      "temp.keldoc", QStringLiteral(R"(<keldoc cansave="1" delete="1"><page/></keldoc>)"));
  // The document asks to be deleted. The command must report that wish, as checked below, without
  // carrying it out.
  const ToolRun run = tool({"info", path});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(QJsonDocument::fromJson(run.out).object()["delete"].toInt(), 1);
}

// The exit codes keep three kinds of failure apart: 64 for a command line that makes no sense, 2
// for a file that is XML but no keldoc document, and 1 for the other failures, such as a missing
// file, a bad attribute or a page the document lacks.
TEST_F(KeldocTool, FailuresSayWhatAndWhere) {
  // The faulty element stands after two line breaks, hence the 3 in the expected message.
  const QString malformed = dir.write(
      "bad.keldoc", QStringLiteral("<keldoc>\n<page>\n<line x=\"abc\"/></page></keldoc>"));
  const QString other = dir.write("other.keldoc", QStringLiteral("<html/>"));
  struct Case {
    QStringList args;
    int exitCode;
    const char* message;
  };
  // In the JPEG case 2400 dpi at 300 percent is 7200 dpi: 210 mm gives 59528 pixels and 297 mm
  // gives 84189. Only the height is over the limit of 65500, so one side is enough to refuse the
  // page.
  const Case cases[] = {
      {{"info", malformed}, 1, "bad.keldoc:3: <line> attribute \"x\": \"abc\" is not a number"},
      {{"info", dir.path("missing.keldoc")}, 1, "missing.keldoc"},
      {{"info", other}, 2, "not keldoc"},
      {{"render", document(), "-o", dir.path("p.png"), "--page", "3"},
       1,
       "page 3 is not in the document"},
      {{"render", document(), "-o", "/nonexistent-dir/p.png"},
       1,
       "Cannot write \"/nonexistent-dir/p.png\""},
      {{"render", document(), "-o", dir.path("p.jpg"), "--dpi", "2400", "--zoom", "300"},
       1,
       "the page would be 59528 \u00d7 84189 pixels, and a JPEG file holds at most 65500"},
      {{"render", document(), "-o", dir.path("p.png"), "--dpi", "abc"},
       64,
       "--dpi must be a whole number"},
      {{"render", document()}, 64, "-o OUT.png"},
      {{"pdf", document(), "-o", dir.path("x.pdf"), "--colour"}, 64, "unknown option --colour"},
      {{"print", document(), "--copies", "0"}, 64, "--copies must be a whole number from 1"},
      {{"print", document(), "--pages", "2-x"}, 64, "\"2-x\" is not a page list"},
      {{"print", document(), "--pages", "3"}, 1, "page 3 is not in the document"},
      {{"frobnicate"}, 64, "unknown command"},
      {{"-v"}, 64, "keldoc-tool: unknown option -v: the version is --version"},
      {{"--bogus"}, 64, "keldoc-tool: unknown option --bogus (see keldoc-tool --help)"},
      {{}, 64, "no command"},
  };
  for (const Case& c : cases) {
    const ToolRun run = tool(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
    // Only a part of the message is compared, because the paths in it change with the test's
    // folder. The messages hold a multiplication sign, so they are read as UTF-8.
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
  }
}

// Printing itself is checked on a real queue by Printing.CupsQueue. Without a scheduler no
// queue is listed: that is what is said, not that the queue is missing.
TEST_F(KeldocTool, PrintWithoutAPrintSystemSaysItCannotBeReached) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Nothing creates this socket, so no scheduler can answer there even on a machine that runs
  // CUPS. The variable is added to a copy of the system's environment, which leaves the test's own
  // process as it was.
  const QString socket = dir.path("no-print-system.sock");
  environment.insert("CUPS_SERVER", socket);
  // The answer must be the same with no queue named and with one named, though the named one could
  // not be found either.
  for (const QStringList& queue : {QStringList(), QStringList({"-P", "office"})}) {
    const ToolRun run = tool(QStringList({"print", document()}) + queue, environment);
    EXPECT_EQ(run.exitCode, 1);
    const QString said = "the print system cannot be reached: no CUPS scheduler answers at ";
    EXPECT_TRUE(run.err.contains(said + socket)) << run.err.toStdString();
  }
}

TEST_F(KeldocTool, RenderDrawsTheSheetAsTheViewerDoes) {
  const QString one = dir.path("start.png");
  // Without --page, a file name as output gets one sheet.
  ASSERT_EQ(tool({"render", document(), "-o", one}).exitCode, 0);
  EXPECT_EQ(QImage(one).size(), QSize(711, 1006));  // A4 at 86 pixels per inch

  const QString first = dir.path("first.png");
  // 100 dpi at 50 percent is 50 pixels per inch: 210 mm becomes 413 pixels and 297 mm becomes 585.
  ASSERT_EQ(tool({"render", document(), "-o", first, "--page", "1", "--dpi", "100", "--zoom", "50"})
                .exitCode,
            0);
  const QImage page = QImage(first);
  EXPECT_EQ(page.size(), QSize(413, 585));
  // The black rectangle at 20-70 mm across, 20-50 mm down.
  EXPECT_EQ(page.pixelColor(page.width() * 45 / 210, page.height() * 35 / 297), QColor(Qt::black));
  // A point 10 mm from both edges lies outside the rectangle, so the sheet's white must show
  // there.
  EXPECT_EQ(page.pixelColor(page.width() * 10 / 210, page.height() * 10 / 297), QColor(Qt::white));

  // The slash at the end asks for a folder, which the test does not create. Given no --page, the
  // tool writes every page into it.
  const QString pages = dir.path("pages/");
  ASSERT_EQ(tool({"render", document(), "-o", pages}).exitCode, 0);
  EXPECT_TRUE(QFile::exists(pages + "page-1.png"));  // as wide as the page count
  EXPECT_TRUE(QFile::exists(pages + "page-2.png"));
}

TEST_F(KeldocTool, RenderStreamsAHighResolutionSheetThroughAPipeBandByBand) {
  // An A5 page at 600 dpi comes in several bands on two threads; text, a thin diagonal, a
  // dashed outline and a picture cross their edges.
  const QString path = dir.write(
      "high.keldoc", QStringLiteral(R"(<keldoc papersize="11"><jpeg name="logo">%1</jpeg><page>
        <text x="10" y="10" width="125" height="60" size="14" wrap="1">%2</text>
        <line x="10" y="75" width="125" height="120" weight="0"/>
        <ellipse x="20" y="60" width="100" height="90" weight="0.5" linestyle="2" color="red"/>
        <drawjpeg name="logo" x="15" y="110" width="110"/></page></keldoc>)")
                         .arg(pictureBase64(80, 40, QColor(200, 120, 40)),
                              QStringLiteral("帯で描かれた頁 drawn in bands. ").repeated(20)));
  // "-" sends the PNG to stdout, so run.out holds the file itself. A5 at 600 dpi is 148 mm to 3496
  // pixels and 210 mm to 4961.
  const ToolRun run = tool({"render", path, "-o", "-", "--dpi", "600", "-j", "2"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // QImage compares unequal when formats differ, so all the pictures are brought to RGB32 first.
  const QImage piped = QImage::fromData(run.out, "PNG").convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(piped.size(), QSize(3496, 4961));
  // The bands do not depend on the threads, nor does any byte.
  EXPECT_TRUE(tool({"render", path, "-o", "-", "--dpi", "600", "-j", "1"}).out == run.out);
  // PPM streams the same bands; a JPEG page gathers them.
  const QString ppm = dir.path("high.ppm"), jpeg = dir.path("high.jpg");
  ASSERT_EQ(tool({"render", path, "-o", ppm, "--dpi", "600"}).exitCode, 0);
  // PPM and PNG lose nothing, so the pixels must be equal. The JPEG below can only be checked for
  // its size and a colour within 12.
  EXPECT_TRUE(QImage(ppm).convertToFormat(QImage::Format_RGB32) == piped);
  ASSERT_EQ(tool({"render", path, "-o", jpeg, "--dpi", "600"}).exitCode, 0);
  const QImage gathered = QImage(jpeg).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(gathered.size(), piped.size());
  // The picture's middle, in the band below the first, is where it belongs.
  const QColor middle = gathered.pixelColor(70 * 600 * 10 / 254, 130 * 600 * 10 / 254);
  EXPECT_NEAR(middle.red(), 200, 12);
  EXPECT_NEAR(middle.green(), 120, 12);
  EXPECT_NEAR(middle.blue(), 40, 12);

  // The palette and the fonts need a running QGuiApplication, so it must exist before the lines
  // that follow.
  ensureGuiApp();
  const RegionalSettings regional = RegionalSettings::fromSystemLocale();
  const LoadResult loaded = test::loadFile(path, regional);
  const SystemColors colors(QGuiApplication::palette());
  DrawingContext context(*loaded.book, regional, colors);
  // The page index counts from 0 here, while --page on the command line counts from 1. Equality
  // shows that cutting the sheet into bands leaves no seam in text, lines or picture.
  EXPECT_TRUE(piped == renderPage(context, 0, 600, 600, 100, 600));
}

TEST_F(KeldocTool, TraceListsTheDrawingCallsMeasuredWithTheRealFonts) {
  const QString path = dir.write("trace.keldoc", QStringLiteral(R"(<keldoc><page/><page>
    <rect x="10" y="20" width="30" height="40" fill="black"/>
    <text x="10" y="70" width="100" height="10" wrap="1">Willi</text></page></keldoc>)"));
  // Only the second page is asked for, so its heading must be the first line. The value is joined
  // to --dpi by an equals sign here; other tests give it as a separate argument.
  const ToolRun run = tool({"trace", path, "--pages", "2", "--dpi=254"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.front(), "page 2");
  EXPECT_TRUE(lines.contains("rectangle 100,200,400,600"))
      << run.out.constData();  // 10 pixels a millimetre
  // A fixed-width measurer would give every letter the same advance; the font gives W more.
  const QRegularExpression text(QStringLiteral("^text 101,701 .* \"Willi\" dx=(\\d+),(\\d+),"));
  // With no line for "Willi", value(0) gives an empty string, the match fails and the assertion
  // prints the whole trace.
  const auto match = text.match(lines.filter(QStringLiteral("Willi")).value(0));
  ASSERT_TRUE(match.hasMatch()) << run.out.constData();
  // The first two advances are those of W and i. More than double is far beyond what rounding
  // could cause.
  EXPECT_GT(match.captured(1).toInt(), 2 * match.captured(2).toInt());
}

TEST_F(KeldocTool, StartPagesOutsideTheBookRenderABlankSheet) {
  // The book has one page, so 0 and 3 miss it by a little. The other two are the ends of the
  // 32-bit range, where taking 1 from the lowest or adding 1 to the highest would overflow.
  for (const char* start : {"0", "3", "-2147483648", "2147483647"}) {
    const QString path = dir.write("start.keldoc", QStringLiteral("<keldoc page=\"%1\"><page><rect "
                                                                  "x=\"1\" y=\"1\" width=\"200\" "
                                                                  "height=\"200\" fill=\"black\"/>"
                                                                  "</page></keldoc>")
                                                       .arg(start));
    // Both commands write the same file and expect opposite colours, so a picture left over from
    // the run before cannot pass. Pixel (10, 10) falls inside the rectangle at either scale: about
    // 3 mm in for render and about 46 mm for the thumbnail.
    const QString out = dir.path("start.png");
    for (const QStringList& command :
         {QStringList{"render", path, "-o", out}, QStringList{"thumbnail", path, out, "64"}}) {
      const ToolRun run = tool(command);
      ASSERT_EQ(run.exitCode, 0) << start << " " << run.err.toStdString();
      // The thumbnail shows the first page; render shows the start page, here none.
      EXPECT_EQ(QImage(out).pixelColor(10, 10),
                command[0] == "render" ? QColor(Qt::white) : QColor(Qt::black))
          << start;
    }
  }
}

TEST_F(KeldocTool, PagesCutByALimitAreNamedOnStderrAndTheOutputIsWritten) {
  QString frames;
  // Each frame draws the next, f0 drawing f1 and so on, which makes a chain of 100, well past the
  // limit of 64.
  for (int i = 0; i < 100; ++i)
    frames +=
        QStringLiteral("<frame name=\"f%1\"><drawframe name=\"f%2\"/></frame>").arg(i).arg(i + 1);
  const QString path = dir.write(
      "deep.keldoc", "<keldoc>" + frames + "<page/><page><drawframe name=\"f0\"/></page></keldoc>");
  const ToolRun run = tool({"pdf", path, "-o", dir.path("deep.pdf")});
  // A page drawn in part is a warning, not a failure: the exit code stays 0 and the PDF is kept.
  // The first page is empty, so only page 2 may be named.
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(QFile::exists(dir.path("deep.pdf")));
  EXPECT_TRUE(run.err.contains(QStringLiteral("keldoc-tool: warning: %1: page 2 was drawn in part: "
                                              "its frames nest more than 64 deep\n")
                                   .arg(path)))
      << run.err.toStdString();
}

TEST_F(KeldocTool, ThumbnailFitsTheLongerSide) {
  const QString out = dir.path("thumb.png");
  ASSERT_EQ(tool({"thumbnail", document(), out, "128"}).exitCode, 0);
  // A4 upright is taller than wide, so the height takes the full 128 and the width comes to about
  // 90.
  EXPECT_EQ(QImage(out).height(), 128);
  EXPECT_LT(QImage(out).width(), 128);
}

TEST_F(KeldocTool, PdfHasEveryPageAtThePaperSize) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils not installed";
  const QString a4 = dir.path("a4.pdf");
  ASSERT_EQ(tool({"pdf", document(), "-o", a4}).exitCode, 0);
  EXPECT_TRUE(pdfinfo(a4).contains(QRegularExpression("Pages:\\s+2")));
  // 210 x 297 mm is 595.3 x 841.9 points; the pattern allows for a rounded or a cut figure.
  EXPECT_TRUE(pdfinfo(a4).contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12]")));

  const QString b5 = dir.path("b5.pdf");
  const QString landscape = dir.write(
      "b5.keldoc", QStringLiteral(R"(<keldoc papersize="13" orientation="2"><page/></keldoc>)"));
  ASSERT_EQ(tool({"pdf", landscape, "-o", b5}).exitCode, 0);
  // JIS B5 is 182 x 257 mm: 728.5 x 515.9 points in landscape.
  EXPECT_TRUE(pdfinfo(b5).contains(QRegularExpression("Page size:\\s+72[89](\\.\\d+)? x 51[56]")))
      << pdfinfo(b5).toStdString();

  // The sizes say nothing of what is drawn, so another program rasterises page 1 and the same two
  // points as in the render test are sampled. Lightness limits stand in for exact black and white.
  QProcess raster;
  raster.start(QStringLiteral("pdftoppm"),
               {"-r", "50", "-f", "1", "-l", "1", "-png", a4, dir.path("raster")});
  ASSERT_TRUE(raster.waitForFinished());
  const QImage page(dir.path("raster-1.png"));
  ASSERT_FALSE(page.isNull());
  EXPECT_LT(page.pixelColor(page.width() * 45 / 210, page.height() * 35 / 297).lightness(), 40);
  EXPECT_GT(page.pixelColor(page.width() * 10 / 210, page.height() * 10 / 297).lightness(), 240);
}

// At 1200 dpi a picture 20 mm wide is 945 x 709 pixels: the PDF holds that many, not the
// picture's own 1600 x 1200; one drawn larger than it is holds the picture whole.
TEST_F(KeldocTool, PdfHoldsEachPictureAtNoMoreThanItsDrawnSize) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils not installed";
  const QString path = dir.write("photo.keldoc", QStringLiteral(R"(<keldoc>
  <jpeg name="p">%1</jpeg>
  <page><drawjpeg name="p" x="10" y="10" width="20"/><drawjpeg name="p" x="10" y="50" width="150"/></page>
</keldoc>)")
                                                     .arg(pictureBase64(1600, 1200)));
  const QString pdf = dir.path("photo.pdf");
  ASSERT_EQ(tool({"pdf", path, "-o", pdf}).exitCode, 0);
  QProcess list;
  // The listing has one row per stored picture, with its type, width and height side by side,
  // which the patterns below rely on.
  list.start(QStringLiteral("pdfimages"), {"-list", pdf});
  ASSERT_TRUE(list.waitForFinished());
  const QString images = QString::fromUtf8(list.readAllStandardOutput());
  EXPECT_TRUE(images.contains(QRegularExpression("image\\s+945\\s+709\\s")))
      << images.toStdString();
  // 150 mm at 1200 dpi would need 7087 pixels across, more than the picture has, so it is kept at
  // 1600 x 1200 and not enlarged.
  EXPECT_TRUE(images.contains(QRegularExpression("image\\s+1600\\s+1200\\s")))
      << images.toStdString();
  // The two drawings of one picture give two stored images and no third, such as a copy at full
  // size beside the reduced one.
  EXPECT_EQ(images.count(QRegularExpression("\\bimage\\b")), 2) << images.toStdString();
}

TEST_F(KeldocTool, ConvertWritesDocumentsTheLoaderReads) {
  QImage picture(120, 60, QImage::Format_RGB888);
  picture.fill(Qt::red);
  const QString jpeg = dir.path("photo.jpg"), bmp = dir.path("scan.bmp");
  ASSERT_TRUE(picture.save(bmp, "BMP"));
  {
    // The block closes the file at its end, which flushes the bytes to disk before the tool reads
    // them.
    QFile file(jpeg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encodeJpeg(picture, 90));
  }
  const QString single = dir.path("photo.keldoc");
  ASSERT_EQ(tool({"convert", jpeg, "-o", single, "--quality", "50"}).exitCode, 0);
  const QJsonObject info = QJsonDocument::fromJson(tool({"info", single}).out).object();
  // The picture takes its name from the input file without the extension.
  EXPECT_EQ(info["pictures"].toArray()[0].toObject()["name"].toString(), "photo");
  EXPECT_EQ(info["pictures"].toArray()[0].toObject()["width"].toInt(), 120);

  const QString out = dir.path("out");
  // With two inputs, -o names a folder, which the tool has to create. Each input gives a file of
  // its own, and --php changes the extension.
  ASSERT_EQ(tool({"convert", jpeg, bmp, "-o", out, "--php"}).exitCode, 0);
  EXPECT_TRUE(QFile::exists(out + "/photo.php"));
  EXPECT_TRUE(QFile::exists(out + "/scan.php"));

  EXPECT_EQ(tool({"convert", dir.path("none.jpg"), "-o", single}).exitCode, 1);
}

}  // namespace
}  // namespace keldoc::test
