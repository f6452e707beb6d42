#include "band_writer.h"

#include <cstring>

#include "error.h"
#include "jpeg_encoder.h"
#include "png_writer.h"

namespace keldoc {
namespace {

// Near-lossless for text and lines at a size still well below PNG's.
constexpr int kJpegQuality = 90;
// What a JPEG file's header can hold a side.
constexpr int kMaxJpegSide = 65500;
// The JPEG encoder takes a whole picture: at 4 bytes a pixel, half a gigabyte.
constexpr qint64 kMaxJpegPixels = qint64(1) << 27;
// Bands keep memory down at any size but not time: a page beyond this would be drawn for
// hours. A3 at 2400 dpi and a 200 % zoom (4.45 billion pixels) is still drawn.
constexpr qint64 kMaxPagePixels = qint64(5'000'000'000);

void writeAll(QIODevice& device, const QByteArray& bytes) {
  if (device.write(bytes) != bytes.size()) throw Error(device.errorString());
}

// A band's rows in `format`, one after another with no padding.
EncodedBand packedRows(const QImage& band, QImage::Format format) {
  const QImage rows = band.convertToFormat(format);
  const qsizetype rowBytes = qsizetype(rows.width()) * rows.depth() / 8;
  EncodedBand encoded{rows.height(), QByteArray(rowBytes * rows.height(), Qt::Uninitialized)};
  for (int y = 0; y < rows.height(); ++y)
    std::memcpy(encoded.bytes.data() + y * rowBytes, rows.constScanLine(y), size_t(rowBytes));
  return encoded;
}

// The rows that have come against those the picture has.
void checkComplete(int rows, QSize size) {
  if (rows != size.height())
    throw Error(
        QStringLiteral("%1 of the picture's %2 rows were written").arg(rows).arg(size.height()));
}

// Binary PPM: a text header, then the rows of R, G, B bytes.
class PpmWriter : public BandWriter {
 public:
  PpmWriter(QIODevice& device, QSize size) : device_(device), size_(size) {
    writeAll(device_,
             QStringLiteral("P6\n%1 %2\n255\n").arg(size.width()).arg(size.height()).toLatin1());
  }

  EncodedBand encode(const QImage& band) const override {
    return packedRows(band, QImage::Format_RGB888);
  }

  void write(const EncodedBand& band) override {
    writeAll(device_, band.bytes);
    rows_ += band.rows;
  }

  void finish() override { checkComplete(rows_, size_); }

 private:
  QIODevice& device_;
  QSize size_;
  int rows_ = 0;
};

// JPEG through the encoder of whole pictures: the bands are gathered first, which
// checkPictureSize bounds.
class JpegWriter : public BandWriter {
 public:
  JpegWriter(QIODevice& device, QSize size)
      : device_(device), picture_(size, QImage::Format_RGB32) {
    if (picture_.isNull()) throw Error(QStringLiteral("out of memory"), ErrorKind::Limit);
  }

  EncodedBand encode(const QImage& band) const override {
    return packedRows(band, QImage::Format_RGB32);
  }

  void write(const EncodedBand& band) override {
    if (rows_ + band.rows > picture_.height())
      throw Error(QStringLiteral("more rows than the picture's %1").arg(picture_.height()));
    const qsizetype rowBytes = qsizetype(picture_.width()) * 4;
    for (int y = 0; y < band.rows; ++y, ++rows_)
      std::memcpy(picture_.scanLine(rows_), band.bytes.constData() + y * rowBytes,
                  size_t(rowBytes));
  }

  void finish() override {
    checkComplete(rows_, picture_.size());
    writeAll(device_, encodeJpeg(picture_, kJpegQuality));
  }

 private:
  QIODevice& device_;
  QImage picture_;
  int rows_ = 0;
};

}  // namespace

void checkPictureSize(PageFormat format, QSize size) {
  const QString pixels = QStringLiteral("%1 × %2 pixels").arg(size.width()).arg(size.height());
  const qint64 area = qint64(size.width()) * size.height();
  // A JPEG page meets its own, smaller limits first.
  if (format == PageFormat::Jpeg && (size.width() > kMaxJpegSide || size.height() > kMaxJpegSide))
    throw Error(QStringLiteral("the page would be %1, and a JPEG file holds at most %2 pixels a "
                               "side: lower --dpi or --zoom, or write PNG or PPM")
                    .arg(pixels)
                    .arg(kMaxJpegSide),
                ErrorKind::Limit);
  if (format == PageFormat::Jpeg && area > kMaxJpegPixels)
    throw Error(QStringLiteral("the page would be %1, and a JPEG page is made whole, at most %2 "
                               "pixels: lower --dpi or --zoom, or write PNG or PPM, which are "
                               "written in bands")
                    .arg(pixels)
                    .arg(kMaxJpegPixels),
                ErrorKind::Limit);
  if (area > kMaxPagePixels)
    throw Error(QStringLiteral("the page would be %1, more than the %2 pixels a page is drawn "
                               "with: lower --dpi or --zoom")
                    .arg(pixels)
                    .arg(kMaxPagePixels),
                ErrorKind::Limit);
}

std::unique_ptr<BandWriter> bandWriter(PageFormat format, QIODevice& device, QSize size,
                                       int dotsPerMeter) {
  checkPictureSize(format, size);
  switch (format) {
    case PageFormat::Png:
      return std::make_unique<PngWriter>(device, size, dotsPerMeter);
    case PageFormat::Pnm:
      return std::make_unique<PpmWriter>(device, size);
    case PageFormat::Jpeg:
      return std::make_unique<JpegWriter>(device, size);
    case PageFormat::Pdf:
      break;
  }
  throw Error(QStringLiteral("a PDF page is drawn, not written from pixels"));
}

void writeWhole(const QImage& picture, BandWriter& writer) {
  writer.write(writer.encode(picture));
  writer.finish();
}

}  // namespace keldoc
