/*
 * Checks that pictures written through PngWriter come back from Qt's own PNG reader with the same
 * pixels and resolution, and that wrong use ends in an Error. A painted source image goes through
 * a round trip in memory: it is cut into bands, the bands are encoded, then written from top to
 * bottom, and the stream is finished before it is decoded. The band height varies between tests
 * while the expected picture stays the same.
 */
#include "png_writer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "error.h"

namespace keldoc::test {
namespace {

// Text needs fonts, and fonts need a QGuiApplication.
void ensureGuiApp() {
  static int argc = 1;
  static char name[] = "png_writer_test";
  static char* argv[] = {name, nullptr};
  // The application is never deleted, and it keeps references to argc and argv, so these must be
  // static.
  if (QGuiApplication::instance() == nullptr) new QGuiApplication(argc, argv);
}

// A page-like picture: a white sheet with antialiased text, a gradient whose
// every pixel differs from its neighbours, and a hard-edged block.
QImage pageLike(int width, int height) {
  ensureGuiApp();
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  for (int y = height / 2; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(QFont(QStringLiteral("IPAPGothic"), 14));
  painter.drawText(QRect(0, 0, width, height / 2), Qt::TextWordWrap,
                   QStringLiteral("描画 Render テスト"));
  painter.fillRect(width / 3, height / 4, width / 4, height / 2, QColor(10, 20, 200));
  return image;
}

// The picture written in bands of `rows` rows (all of it at once by default), each encoded
// before any is written, as threads would, and read back.
QImage roundTrip(const QImage& picture, int rows = 0) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  PngWriter writer(buffer, picture.size(), picture.dotsPerMeterX());
  if (rows == 0) rows = picture.height();
  std::vector<EncodedBand> bands;
  // The last band takes the rows that remain: 203 rows in bands of 100 start at 0, 100 and 200,
  // and the last has 3.
  for (int top = 0; top < picture.height(); top += rows)
    bands.push_back(writer.encode(
        picture.copy(0, top, picture.width(), std::min(rows, picture.height() - top))));
  for (const EncodedBand& band : bands) writer.write(band);
  writer.finish();
  // Data that cannot be decoded gives a null image, so callers assert on isNull() before they
  // compare pixels.
  return QImage::fromData(buffer.data(), "PNG");
}

TEST(PngWriter, ReadsBackAsTheSamePixels) {
  const QImage page = pageLike(301, 203);
  const struct {
    const char* name;
    QImage picture;
  } cases[] = {
      {"page", page},
      {"one pixel", pageLike(1, 1)},
      {"one column", pageLike(1, 40)},
      {"one row", pageLike(57, 1)},
      {"opaque ARGB32", page.convertToFormat(QImage::Format_ARGB32)},
      {"RGB888", page.convertToFormat(QImage::Format_RGB888)},
      {"grey", page.convertToFormat(QImage::Format_Grayscale8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage read = roundTrip(c.picture);
    ASSERT_FALSE(read.isNull());
    EXPECT_FALSE(read.hasAlphaChannel());
    // The reader picks its own pixel format, so both sides are brought to RGB32 before comparing.
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32),
              c.picture.convertToFormat(QImage::Format_RGB32));
  }
}

TEST(PngWriter, BandsJoinIntoOnePicture) {
  const QImage page = pageLike(301, 203);
  // Of 203 rows, 7 divides evenly into 29 bands, while 2 and 202 leave a last band of a single
  // row.
  for (const int rows : {1, 2, 7, 100, 202}) {
    SCOPED_TRACE(rows);
    const QImage read = roundTrip(page, rows);
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), page);
  }
}

TEST(PngWriter, KeepsTheResolution) {
  QImage picture = pageLike(20, 10);
  picture.setDotsPerMeterX(5906);
  picture.setDotsPerMeterY(5906);
  // Only the horizontal value is handed to the writer, and it must come back for both axes.
  const QImage read = roundTrip(picture);
  EXPECT_EQ(read.dotsPerMeterX(), 5906);
  EXPECT_EQ(read.dotsPerMeterY(), 5906);
}

TEST(PngWriter, FailuresAreErrors) {
  QBuffer readOnly;
  readOnly.open(QIODevice::ReadOnly);
  try {
    // The constructor itself must throw, before any band is encoded.
    PngWriter(readOnly, QSize(40, 40), 0);
    ADD_FAILURE() << "a read-only device took the picture";
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), readOnly.errorString());
  }

  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  try {
    PngWriter(buffer, QSize(), 0);
    ADD_FAILURE() << "an empty picture was written";
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), QStringLiteral("the picture is empty"));
  }

  PngWriter shortOfRows(buffer, QSize(40, 40), 0);
  // Three rows are fewer than the 40 announced; the shortage is reported by finish(), not by
  // write().
  shortOfRows.write(shortOfRows.encode(pageLike(40, 3)));
  try {
    shortOfRows.finish();
    ADD_FAILURE() << "a picture short of rows was finished";
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), QStringLiteral("3 of the picture's 40 rows were written"));
  }
}

}  // namespace
}  // namespace keldoc::test
