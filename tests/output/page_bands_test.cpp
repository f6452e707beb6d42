#include "page_bands.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QThreadPool>
#include <algorithm>
#include <cstring>

#include "band_writer.h"
#include "book_builder.h"
#include "gui_app.h"
#include "load_file.h"
#include "page_raster.h"
#include "page_resolution.h"
#include "png_writer.h"
#include "test_drawing.h"
#include "test_support.h"

namespace keldoc {
namespace {

// Page index drawn in bands of `rows` rows on two threads, through the PNG writer, and read
// back.
QImage drawnInBands(DrawingContext& context, int index, const PageResolution& resolution,
                    int rows) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  PngWriter writer(buffer,
                   sheetSize(context.book(), resolution.dpi, resolution.dpi, resolution.zoom), 0);
  renderInBands(context, index, resolution, rows, *QThreadPool::globalInstance(), 2, writer);
  writer.finish();
  return QImage::fromData(buffer.data(), "PNG").convertToFormat(QImage::Format_RGB32);
}

// The first row where two sheets differ, or -1.
int firstDifferentRow(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 0;
  for (int y = 0; y < a.height(); ++y)
    if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.bytesPerLine())) != 0)
      return y;
  return -1;
}

TEST(PageBands, BandsGiveTheWholeSheetsPixels) {
  ensureGuiApp();
  const RegionalSettings regional = fixedJapaneseSettings();
  const LoadResult loaded =
      test::loadFile(QStringLiteral(KELDOC_SOURCE_DIR "/examples/welcome.keldoc"), regional);
  const TKelBook& book = *loaded.book;
  for (const int dpi : {150, 300}) {
    const PageResolution resolution{dpi, dpi, 100};
    for (int index = 0; index < book.count(); ++index) {
      TestContext whole(book), bands(book);
      const QImage sheet = renderPage(whole.context, index, dpi, dpi, 100, dpi);
      const int rows = bandRows(sheet.size());
      SCOPED_TRACE(testing::Message()
                   << dpi << " dpi, page " << index + 1 << ", bands of " << rows << " rows");
      EXPECT_EQ(firstDifferentRow(drawnInBands(bands.context, index, resolution, rows), sheet), -1);
    }
  }
}

TEST(PageBands, APictureTooLargeForTheCacheIsDecodedOnceForAllTheBands) {
  ensureGuiApp();
  // At 150 dpi an A4 sheet is four bands, and the picture crosses them all at full size: 4 MB
  // against a cache of 1 MB.
  test::DocumentDir dir;
  const QString path = dir.write(
      QStringLiteral("picture.keldoc"),
      QStringLiteral("<keldoc><jpeg name=\"p\">%1</jpeg><page><drawjpeg name=\"p\" x=\"5\" "
                     "y=\"5\" width=\"200\" height=\"280\"/></page></keldoc>")
          .arg(test::pictureBase64(1000, 1000)));
  const RegionalSettings regional = fixedJapaneseSettings();
  LoadOptions options;
  options.regional = &regional;
  options.pictureCache = std::make_shared<PictureCache>(qint64(1) << 20);
  const LoadResult document = loadBook(DocumentSource::file(path), options);
  const TKelBook& book = *document.book;
  const PageResolution resolution{150, 150, 100};
  TestContext whole(book), bands(book);
  const QImage sheet = renderPage(whole.context, 0, 150, 150, 100, 150);
  ASSERT_EQ(book.pictureCache().decodings(), 1);
  const int rows = bandRows(sheet.size());
  ASSERT_EQ((sheet.height() + rows - 1) / rows, 4);
  EXPECT_EQ(firstDifferentRow(drawnInBands(bands.context, 0, resolution, rows), sheet), -1);
  EXPECT_EQ(book.pictureCache().decodings(), 2);
}

TEST(PageBands, APageCutByTheBudgetIsCountedAndNamedOnceAndCutAlike) {
  ensureGuiApp();
  // Six pages each drawing a fan-out that a page's allowance cuts: the output's allowance
  // holds them all once, but not once for each band.
  TKelBook book;
  addFanOut(book, 20, 2);
  for (int i = 0; i < 6; ++i) {
    TKelPage& page = addPage(book);
    TKelDrawFrame* reference = addFrameReference(page, "0");
    reference->setX(10 + i);
    reference->setY(40 + 30 * i);
    addObject<TKelLine>(page)->setY(250);
  }
  const PageResolution resolution{20, 20, 100};
  TestContext whole(book), bands(book);
  for (int index = 0; index < book.count(); ++index) {
    SCOPED_TRACE(index);
    const QImage sheet = renderPage(whole.context, index, 20, 20, 100, 20);
    EXPECT_EQ(firstDifferentRow(drawnInBands(bands.context, index, resolution, 60), sheet), -1);
  }
  const QStringList notices = whole.context.takeNotices();
  ASSERT_EQ(notices.size(), 6);
  EXPECT_EQ(notices.last(), "page 6 was drawn in part: its frames draw more than 100000 objects");
  EXPECT_EQ(bands.context.takeNotices(), notices);
}

TEST(PageBands, ABandOfASheetBeyondWhatQtAddressesIsDrawn) {
  ensureGuiApp();
  // A3 at 2400 dpi and 200 %: 56126 x 79370 pixels, 17.8 GB as one picture.
  test::DocumentDir dir;
  const QString path = dir.write(
      QStringLiteral("a3.keldoc"),
      QStringLiteral("<keldoc papersize=\"8\"><page>"
                     "<line x=\"10\" y=\"400\" width=\"250\" height=\"10\" weight=\"0\"/>"
                     "<rect x=\"100\" y=\"404\" width=\"50\" height=\"2\" fill=\"black\"/>"
                     "</page></keldoc>"));
  const LoadResult loaded = test::loadFile(path, fixedJapaneseSettings());
  TestContext test(*loaded.book);
  const int top = 76000;  // 402.2 mm down
  const QImage band = renderBand(test.context, 0, 2400, 2400, 200, 2400, top, 600);
  ASSERT_EQ(band.size(), QSize(56126, 600));
  // The rectangle from 100 to 150 mm across, 404 to 406 mm down; the line passes 405 mm near
  // 135 mm across (10 mm down over 250 mm).
  EXPECT_EQ(band.pixel(125 * 189, 76535 - top), qRgb(0, 0, 0));
  EXPECT_EQ(band.pixel(125 * 189, 76200 - top), qRgb(255, 255, 255));
  const int lineRow = 76535 - top - 380;
  const QRgb* row = reinterpret_cast<const QRgb*>(band.constScanLine(lineRow));
  EXPECT_NE(std::count(row, row + band.width(), qRgb(0, 0, 0)), 0);
}

TEST(PageBands, BandsHoldAFewTensOfMegabytesAndAreSharedEvenly) {
  const struct {
    QSize sheet;
    int rows;
  } cases[] = {
      {{711, 1006}, 1006},    // A4 as the viewer shows it: 2.9 MB, one band
      {{1240, 1754}, 439},    // A4 at 150 dpi: 8.7 MB, four bands
      {{4961, 7016}, 877},    // A4 at 600 dpi: eight bands of 17 MB
      {{28063, 39685}, 292},  // A3 at 2400 dpi: 136 bands of 32 MB
      {{1, 1}, 1},            // a single pixel
      {{9000000, 3}, 1},      // rows wider than a band still get one each
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sheet.width() << "x" << c.sheet.height());
    EXPECT_EQ(bandRows(c.sheet), c.rows);
  }
}

TEST(PageBands, AJpegPageTooLargeToMakeWholeIsRefusedWithItsSize) {
  EXPECT_EQ(test::errorOf([] { checkPictureSize(PageFormat::Jpeg, QSize(70000, 1000)); }),
            "the page would be 70000 × 1000 pixels, and a JPEG file holds at most 65500 pixels "
            "a side: lower --dpi or --zoom, or write PNG or PPM");
  EXPECT_EQ(test::errorOf([] { checkPictureSize(PageFormat::Jpeg, QSize(19843, 28063)); }),
            "the page would be 19843 × 28063 pixels, and a JPEG page is made whole, at most "
            "134217728 pixels: lower --dpi or --zoom, or write PNG or PPM, which are written in "
            "bands");
}

TEST(PageBands, APageTooLargeToDrawInAnyFormatIsRefusedWithItsSize) {
  // A3 at 2400 dpi and a 200 % zoom is drawn; at 1000 % it would take hours.
  EXPECT_EQ(test::errorOf([] { checkPictureSize(PageFormat::Png, QSize(56126, 79370)); }), "");
  for (const PageFormat format : {PageFormat::Png, PageFormat::Pnm}) {
    EXPECT_EQ(test::errorOf([&] { checkPictureSize(format, QSize(280630, 396850)); }),
              "the page would be 280630 × 396850 pixels, more than the 5000000000 pixels a page "
              "is drawn with: lower --dpi or --zoom");
  }
}

}  // namespace
}  // namespace keldoc
