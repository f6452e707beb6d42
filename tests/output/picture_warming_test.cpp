#include "picture_warming.h"

#include <gtest/gtest.h>

#include <QThreadPool>
#include <cstring>

#include "document_loader.h"
#include "gui_app.h"
#include "page_raster.h"
#include "page_resolution.h"
#include "test_drawing.h"
#include "test_support.h"

namespace keldoc {
namespace {

// A page drawing a 400 x 300 picture 40 mm wide, and a picture no page draws.
QString writePictureDocument(const test::DocumentDir& dir) {
  const QString picture = test::pictureBase64(400, 300);
  return dir.write(QStringLiteral("photo.keldoc"),
                   QStringLiteral("<keldoc><page><drawjpeg name=\"p\" x=\"10\" y=\"10\" "
                                  "width=\"40\"/></page><jpeg name=\"p\">%1</jpeg>"
                                  "<jpeg name=\"unused\">%1</jpeg></keldoc>")
                       .arg(picture));
}

// At 150 dpi the picture is drawn 236 pixels wide: decoded at 5/8, 250 x 188.
TEST(PictureWarming, AnOutputDecodesEachPictureOnceAndDrawsTheSamePixels) {
  ensureGuiApp();
  test::DocumentDir dir;
  const QString path = writePictureDocument(dir);
  const RegionalSettings regional = fixedJapaneseSettings();
  const SystemColors colors;
  const PageResolution resolution{150, 150, 100};

  LoadOptions options;
  options.regional = &regional;
  options.pictureCache = std::make_shared<PictureCache>();
  const LoadResult ordinary = loadBook(DocumentSource::file(path), options);
  TestContext ordinaryDrawing(*ordinary.book);
  const QImage expected = renderPage(ordinaryDrawing.context, 0, 150, 150, 100, 150);

  options.pictureCache = std::make_shared<PictureCache>();
  options.decodePicturesFirst = [&](const LoadResult& loaded) {
    warmPicturesInParallel(*loaded.book, regional, colors, {0}, resolution,
                           *QThreadPool::globalInstance(), 2);
  };
  const LoadResult warmed = loadBook(DocumentSource::file(path), options);
  const TKelBook& book = *warmed.book;
  // The drawn picture was checked by its decoding for the page, the other one as a load
  // checks pictures.
  EXPECT_TRUE(book.image(0)->preview().isNull());
  EXPECT_FALSE(book.image(1)->preview().isNull());
  const qint64 held = book.pictureCache().bytes();
  EXPECT_EQ(held, 250 * 188 * 4);

  TestContext drawing(book);
  const QImage sheet = renderPage(drawing.context, 0, 150, 150, 100, 150);
  EXPECT_EQ(book.pictureCache().bytes(), held);  // nothing decoded again
  ASSERT_EQ(sheet.size(), expected.size());
  EXPECT_EQ(std::memcmp(sheet.constBits(), expected.constBits(), size_t(sheet.sizeInBytes())), 0);
}

}  // namespace
}  // namespace keldoc
