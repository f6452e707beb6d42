/*
 * Encodes a rendered page in the chosen picture format and puts the bytes in the target file.
 * writePagePicture opens the output, writePicture picks the encoder, and commit is reached only
 * when the encoder returns, so one that throws leaves the file uncommitted.
 */
#include "page_picture.h"

#include "error.h"
#include "jpeg_encoder.h"
#include "output_file.h"
#include "png_writer.h"

namespace keldoc {
namespace {

// Near-lossless for text and lines at a size still well below PNG's.
constexpr int kJpegQuality = 90;

void writeAll(QIODevice& device, const char* data, qint64 size) {
  // A short count is a failure too, not only -1.
  if (device.write(data, size) != size) throw Error(device.errorString());
}

// Binary PPM: a text header, then the rows of R, G, B bytes.
void writePpm(const QImage& page, QIODevice& device) {
  const QImage rgb = page.convertToFormat(QImage::Format_RGB888);
  const QByteArray header =
      QStringLiteral("P6\n%1 %2\n255\n").arg(rgb.width()).arg(rgb.height()).toLatin1();
  writeAll(device, header.constData(), header.size());
  // QImage pads scan lines to a multiple of 4 bytes, so rows go out one at a time: 5 pixels take
  // 15 bytes of a 16-byte line.
  for (int y = 0; y < rgb.height(); ++y)
    writeAll(device, reinterpret_cast<const char*>(rgb.constScanLine(y)), qint64(rgb.width()) * 3);
}

void writePicture(const QImage& page, PageFormat format, QIODevice& device) {
  switch (format) {
    case PageFormat::Png:
      writePng(page, device);
      return;
    case PageFormat::Pnm:
      writePpm(page, device);
      return;
    case PageFormat::Jpeg: {
      const QByteArray jpeg = encodeJpeg(page, kJpegQuality);
      writeAll(device, jpeg.constData(), jpeg.size());
      return;
    }
    case PageFormat::Pdf:
      break;
  }
  throw Error(QStringLiteral("a PDF page is drawn, not written from pixels"));
}

}  // namespace

void writePagePicture(const QImage& page, PageFormat format, const QString& target) {
  OutputFile file(target);
  writePicture(page, format, file);
  file.commit();
}

}  // namespace keldoc
