#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include "picture_reader.h"
#include "test_support.h"

namespace keldoc::test {
namespace {

QImage gradient(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x + y) % 256));
  return image;
}

// Uncompressed 24-bit bitmaps take the direct path; they must read exactly as
// Qt's own reader reads them, rows and padding included.
TEST(PictureReader, PlainBitmapsReadAsQtReadsThem) {
  DocumentDir dir;
  for (const QSize size : {QSize(33, 17), QSize(1, 1), QSize(64, 3)}) {
    const QString path = dir.path(QStringLiteral("g%1.bmp").arg(size.width()));
    ASSERT_TRUE(gradient(size.width(), size.height()).save(path, "BMP"));
    QImageReader qt(path, "bmp");
    EXPECT_EQ(readPicture(path).convertToFormat(QImage::Format_RGB32), qt.read().convertToFormat(QImage::Format_RGB32))
        << size.width();
  }
}

TEST(PictureReader, TopDownBitmapKeepsItsRowOrder) {
  DocumentDir dir;
  const QString path = dir.path("bottom-up.bmp");
  const QImage picture = gradient(10, 6);
  ASSERT_TRUE(picture.save(path, "BMP"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray bytes = file.readAll();
  // A negative height stores the rows top first: flip the rows and the sign.
  const int offset = qFromLittleEndian<quint32>(bytes.constData() + 10), stride = 32;
  QByteArray flipped = bytes.left(offset);
  for (int row = 5; row >= 0; --row) flipped += bytes.mid(offset + row * stride, stride);
  qToLittleEndian<qint32>(-6, flipped.data() + 22);
  const QString topDown = dir.write("top-down.bmp", flipped);
  EXPECT_EQ(readPicture(topDown).convertToFormat(QImage::Format_RGB32), picture);
}

}  // namespace
}  // namespace keldoc::test
