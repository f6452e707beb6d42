/*
 * Encodes pictures with writePng into memory and decodes them with Qt's own PNG reader, so the
 * writer is judged by an independent decoder. Pictures drawn by pageLike go through roundTrip and
 * are compared by pixels and by resolution. The failure cases call writePng directly, because
 * there the thrown Error is the result.
 */
#include "png_writer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>

#include "error.h"

namespace keldoc::test {
namespace {

// Text needs fonts, and fonts need a QGuiApplication.
void ensureGuiApp() {
  // QGuiApplication keeps references to argc and argv for its whole life, and the one made here is
  // never deleted, so both must outlive this call.
  static int argc = 1;
  static char name[] = "png_writer_test";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance() == nullptr) new QGuiApplication(argc, argv);
}

// A page-like picture: a white sheet with antialiased text, a gradient whose
// every pixel differs from its neighbours, and a hard-edged block.
QImage pageLike(int width, int height) {
  ensureGuiApp();
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // Integer halves matter for tiny pictures: at height 1 the gradient starts at row 0 and is the
  // whole picture; at 203 it starts at row 101.
  for (int y = height / 2; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(QFont(QStringLiteral("IPAPGothic"), 14));
  painter.drawText(QRect(0, 0, width, height / 2), Qt::TextWordWrap,
                   QStringLiteral("描画 Render テスト"));
  // At 301 by 203 the block covers 75 by 101 pixels from (100, 50), so its edges cross both the
  // white half and the gradient. Below a width of 4 it is empty.
  painter.fillRect(width / 3, height / 4, width / 4, height / 2, QColor(10, 20, 200));
  return image;
}

QImage roundTrip(const QImage& picture) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  writePng(picture, buffer);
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
    // QImage equality also compares the pixel format, and the reader picks its own, so both sides
    // are brought to RGB32 first.
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32),
              c.picture.convertToFormat(QImage::Format_RGB32));
  }
}

TEST(PngWriter, KeepsTheResolution) {
  QImage picture = pageLike(20, 10);
  // The two values differ, about 150 and 300 dots per inch, so that swapped axes would fail.
  picture.setDotsPerMeterX(5906);
  picture.setDotsPerMeterY(11811);
  const QImage read = roundTrip(picture);
  EXPECT_EQ(read.dotsPerMeterX(), 5906);
  EXPECT_EQ(read.dotsPerMeterY(), 11811);
}

TEST(PngWriter, FailuresAreErrors) {
  QBuffer readOnly;
  readOnly.open(QIODevice::ReadOnly);
  try {
    writePng(pageLike(40, 40), readOnly);
    ADD_FAILURE() << "a read-only device took the picture";
  } catch (const Error& e) {
    // The device's own reason must reach the caller unchanged.
    EXPECT_EQ(e.message(), readOnly.errorString());
  }

  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  try {
    writePng(QImage(), buffer);
    ADD_FAILURE() << "an empty picture was written";
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), QStringLiteral("the picture is empty"));
  }
}

}  // namespace
}  // namespace keldoc::test
