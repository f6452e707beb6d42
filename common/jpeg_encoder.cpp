#include "jpeg_encoder.h"

#include <cstdlib>

#include "error.h"
#include "jpeg_error.h"

extern "C" {
#include <jpeglib.h>
}

namespace keldoc {
namespace {

// State that must survive a longjmp lives here, outside the setjmp frame.
struct Encoding {
  jpeg_compress_struct cinfo{};
  JpegErrorManager err{};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

bool encodeInto(Encoding& e, const QImage& rgb, int quality) {
  e.cinfo.err = installJpegErrorManager(e.err);
  if (setjmp(e.err.jump)) return false;
  jpeg_create_compress(&e.cinfo);
  jpeg_mem_dest(&e.cinfo, &e.buffer, &e.size);
  e.cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
  e.cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
  e.cinfo.input_components = 3;
  e.cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&e.cinfo);
  jpeg_set_quality(&e.cinfo, quality, TRUE);
  jpeg_start_compress(&e.cinfo, TRUE);
  while (e.cinfo.next_scanline < e.cinfo.image_height) {
    auto row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(e.cinfo.next_scanline)));
    jpeg_write_scanlines(&e.cinfo, &row, 1);
  }
  jpeg_finish_compress(&e.cinfo);
  return true;
}

}  // namespace

QByteArray encodeJpeg(const QImage& picture, int quality) {
  const QImage rgb = picture.format() == QImage::Format_RGB888
                         ? picture
                         : picture.convertToFormat(QImage::Format_RGB888);
  if (rgb.isNull() || rgb.width() == 0 || rgb.height() == 0)
    throw Error(QStringLiteral("there is no picture to compress"));
  Encoding e;
  const bool ok = encodeInto(e, rgb, quality);
  QByteArray bytes;
  if (ok) bytes = QByteArray(reinterpret_cast<const char*>(e.buffer), static_cast<qsizetype>(e.size));
  jpeg_destroy_compress(&e.cinfo);
  std::free(e.buffer);
  if (!ok) throw Error(QStringLiteral("the picture cannot be compressed as JPEG: %1").arg(QString::fromLocal8Bit(e.err.message)));
  return bytes;
}

}  // namespace keldoc
