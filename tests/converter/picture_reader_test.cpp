#include "picture_reader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include "test_support.h"

namespace keldoc::test {
namespace {

QImage gradient(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x + y) % 256));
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
    EXPECT_EQ(readPicture(path).convertToFormat(QImage::Format_RGB32),
              qt.read().convertToFormat(QImage::Format_RGB32))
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

// A bitmap with a 40-byte header, a grey palette for 8 bits a pixel or fewer, and the pixel data
// as given; sizeImage is what the header declares for compressed data.
QByteArray bitmap(int width, int height, int bitsPerPixel, quint32 compression,
                  const QByteArray& pixels, quint32 sizeImage = 0) {
  const int colours = bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0;
  const int offset = 14 + 40 + 4 * colours;
  QByteArray bytes(offset, '\0');
  char* h = bytes.data();
  h[0] = 'B';
  h[1] = 'M';
  qToLittleEndian<quint32>(offset + pixels.size(), h + 2);
  qToLittleEndian<quint32>(offset, h + 10);
  qToLittleEndian<quint32>(40, h + 14);
  qToLittleEndian<qint32>(width, h + 18);
  qToLittleEndian<qint32>(height, h + 22);
  qToLittleEndian<quint16>(1, h + 26);
  qToLittleEndian<quint16>(bitsPerPixel, h + 28);
  qToLittleEndian<quint32>(compression, h + 30);
  qToLittleEndian<quint32>(sizeImage, h + 34);
  qToLittleEndian<quint32>(colours, h + 46);
  for (int i = 0; i < colours; ++i) {
    const int grey = colours > 1 ? i * 255 / (colours - 1) : 0;
    h[54 + 4 * i] = h[55 + 4 * i] = h[56 + 4 * i] = char(grey);
  }
  return bytes + pixels;
}

// Run-length rows of 8 pixels, 4 rows: each row one run of its own value, then end of line.
QByteArray rle8Rows() {
  QByteArray runs;
  for (char row = 0; row < 4; ++row)
    runs += QByteArray("\x08") + char(row * 60) + QByteArray("\0\0", 2);
  return runs + QByteArray("\0\x01", 2);
}

// Pixel data that ends before the header says it does would leave rows holding whatever the
// memory held: every kind of bitmap is refused with the count of bytes it has and needs.
TEST(PictureReader, TruncatedBitmapsAreRefused) {
  DocumentDir dir;
  const QByteArray runs = rle8Rows();
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* message;
  };
  const Case cases[] = {
      {"8-bit", bitmap(10, 4, 8, 0, QByteArray(48, 'x')).chopped(20), "truncated: 28 of 48 bytes"},
      {"24-bit", bitmap(10, 4, 24, 0, QByteArray(128, 'x')).chopped(1),
       "truncated: 127 of 128 bytes"},
      {"4-bit", bitmap(10, 4, 4, 0, QByteArray(32, 'x')).chopped(3), "truncated: 29 of 32 bytes"},
      {"RLE8 shorter than declared", bitmap(8, 4, 8, 1, runs, runs.size()).chopped(6),
       "truncated: 12 of 18 bytes"},
      {"RLE8 ending before its last row", bitmap(8, 4, 8, 1, runs.left(8)),
       "truncated: its 8 bytes of runs end before its last row"},
      {"RLE4 with a literal run cut short", bitmap(8, 2, 4, 2, QByteArray("\0\x08\x12\x34", 4)),
       "truncated: its 4 bytes of runs end before its last row"},
  };
  for (const Case& c : cases) {
    const QString path = dir.write(QStringLiteral("%1.bmp").arg(c.name), c.bytes);
    const QString message = errorOf([&] { readPicture(path); });
    EXPECT_TRUE(message.endsWith(QLatin1String(c.message)))
        << c.name << ": " << message.toStdString();
  }
  EXPECT_EQ(readPicture(dir.write("full.bmp", bitmap(10, 4, 8, 0, QByteArray(48, '\x05')))).size(),
            QSize(10, 4));
}

// Runs may jump over pixels or end the picture early; those pixels are colour 0, never what the
// memory held.
TEST(PictureReader, RunLengthBitmapsGiveSkippedPixelsColourZero) {
  DocumentDir dir;
  const QByteArray rows = rle8Rows();
  const QByteArray firstRowOnly = QByteArray("\x08\x78\0\x01", 4);
  const QByteArray jumpOverRow = QByteArray("\x08\x3c\0\0\0\x02\0\x01\x08\x78\0\x01", 12);
  const QByteArray fourBit = QByteArray("\x04\x5a\0\0\0\x04\x12\x34\0\x01", 10);
  struct Case {
    const char* name;
    QByteArray bytes;
    QList<int> bottomRowFirst;  // grey of the first pixel of each row, bottom row first
  };
  const Case cases[] = {
      {"complete", bitmap(8, 4, 8, 1, rows, rows.size()), {0, 60, 120, 180}},
      {"ended early", bitmap(8, 4, 8, 1, firstRowOnly), {120, 0, 0, 0}},
      {"jumping a row", bitmap(8, 4, 8, 1, jumpOverRow), {60, 0, 120, 0}},
      // 4 bits: 5 and 10 alternating, then 1, 2, 3, 4 as they are; grey is 17 times the index.
      {"4 bits", bitmap(4, 4, 4, 2, fourBit), {85, 17, 0, 0}},
  };
  for (const Case& c : cases) {
    const QImage picture = readPicture(dir.write(QStringLiteral("%1.bmp").arg(c.name), c.bytes));
    ASSERT_EQ(picture.height(), 4) << c.name;
    QList<int> greys;
    for (int y = 3; y >= 0; --y) greys << qGray(picture.pixel(0, y));
    EXPECT_EQ(greys, c.bottomRowFirst) << c.name;
    EXPECT_EQ(qGray(picture.pixel(picture.width() - 1, 0)), c.bottomRowFirst[3]) << c.name;
  }
}

}  // namespace
}  // namespace keldoc::test
