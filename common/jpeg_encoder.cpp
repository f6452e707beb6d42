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

// libjpeg-turbo reads these layouts directly; every other one is converted first.
J_COLOR_SPACE directColorSpace(QImage::Format format) {
  switch (format) {
    case QImage::Format_RGB888:
      return JCS_RGB;
    case QImage::Format_BGR888:
      return JCS_EXT_BGR;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
      return JCS_EXT_BGRX;
#endif
    default:
      return JCS_UNKNOWN;
  }
}

bool encodeInto(Encoding& e, const QImage& rgb, J_COLOR_SPACE colorSpace, int quality) {
  e.cinfo.err = installJpegErrorManager(e.err);
  if (setjmp(e.err.jump)) return false;
  jpeg_create_compress(&e.cinfo);
  jpeg_mem_dest(&e.cinfo, &e.buffer, &e.size);
  e.cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
  e.cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
  e.cinfo.input_components = colorSpace == JCS_EXT_BGRX ? 4 : 3;
  e.cinfo.in_color_space = colorSpace;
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
  const J_COLOR_SPACE direct = directColorSpace(picture.format());
  const QImage rgb = direct != JCS_UNKNOWN ? picture : picture.convertToFormat(QImage::Format_RGB888);
  const J_COLOR_SPACE colorSpace = direct != JCS_UNKNOWN ? direct : JCS_RGB;
  if (rgb.isNull() || rgb.width() == 0 || rgb.height() == 0)
    throw Error(QStringLiteral("there is no picture to compress"));
  Encoding e;
  const bool ok = encodeInto(e, rgb, colorSpace, quality);
  QByteArray bytes;
  if (ok) bytes = QByteArray(reinterpret_cast<const char*>(e.buffer), static_cast<qsizetype>(e.size));
  jpeg_destroy_compress(&e.cinfo);
  std::free(e.buffer);
  if (!ok) throw Error(QStringLiteral("the picture cannot be compressed as JPEG: %1").arg(QString::fromLocal8Bit(e.err.message)));
  return bytes;
}

}  // namespace keldoc
