#include "png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "error.h"

namespace keldoc {
namespace {

// What libpng reports back through its callbacks: plain data only, since a
// failure leaves the encoder by longjmp.
struct Sink {
  QIODevice* device;
  bool deviceFailed;
  char message[256];
};

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (sink->device->write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length)) {
    sink->deviceFailed = true;
    png_error(png, "write failed");
  }
}

void flushBytes(png_structp) {}

void onError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
  std::snprintf(sink->message, sizeof sink->message, "%s", message);
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// RGB32 pixels (0xffRRGGBB words) to the R, G, B bytes of a PNG row.
void packRow(const QRgb* pixels, int width, png_bytep row) {
  for (int x = 0; x < width; ++x, row += 3) {
    row[0] = png_byte(qRed(pixels[x]));
    row[1] = png_byte(qGreen(pixels[x]));
    row[2] = png_byte(qBlue(pixels[x]));
  }
}

// Runs libpng over the rows; false with sink.message set when it fails. Only
// plain locals live here, as png_error jumps back to the setjmp.
bool encode(const QImage& picture, Sink& sink, png_bytep row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, onError, onWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, writeBytes, flushBytes);
  // Up alone at deflate's fastest level: rows of a page mostly repeat the one
  // above, so this costs a fifth of trying every filter at the default level
  // and the file comes out no larger.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_compression_level(png, 1);
  png_set_compression_buffer_size(png, 1 << 18);
  const int width = picture.width();
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(picture.height()), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (picture.dotsPerMeterX() > 0 && picture.dotsPerMeterY() > 0)
    png_set_pHYs(png, info, png_uint_32(picture.dotsPerMeterX()),
                 png_uint_32(picture.dotsPerMeterY()), PNG_RESOLUTION_METER);
  png_write_info(png, info);
  for (int y = 0; y < picture.height(); ++y) {
    packRow(reinterpret_cast<const QRgb*>(picture.constScanLine(y)), width, row);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void writePng(const QImage& picture, QIODevice& device) {
  const QImage rgb = picture.format() == QImage::Format_RGB32
                         ? picture
                         : picture.convertToFormat(QImage::Format_RGB32);
  if (rgb.isNull()) throw Error(QStringLiteral("the picture is empty"));
  Sink sink{&device, false, "out of memory"};
  std::vector<png_byte> row(size_t(rgb.width()) * 3);
  if (!encode(rgb, sink, row.data()))
    throw Error(sink.deviceFailed ? device.errorString() : QString::fromLocal8Bit(sink.message));
}

}  // namespace keldoc
