#include "jpeg_encoder.h"

#include <cstdlib>

#include "error.h"
#include "jpeg_error.h"

extern "C" {
#include <jpeglib.h>
}

namespace keldoc {
namespace {

// State that must survive a longjmp lives here, outside the setjmp frame; it is released
// however the encoding ends, a row's exception included.
struct Encoding {
  Encoding() { cinfo.err = installJpegErrorManager(err); }
  ~Encoding() {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
  }
  Encoding(const Encoding&) = delete;
  Encoding& operator=(const Encoding&) = delete;

  jpeg_compress_struct cinfo{};
  JpegErrorManager err{};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

// Each step that calls into libjpeg sets its own jump point, so that a row can be fetched, and
// can throw, between them.
bool startEncoding(Encoding& e, QSize size, int quality) {
  if (setjmp(e.err.jump)) return false;
  jpeg_create_compress(&e.cinfo);
  jpeg_mem_dest(&e.cinfo, &e.buffer, &e.size);
  e.cinfo.image_width = static_cast<JDIMENSION>(size.width());
  e.cinfo.image_height = static_cast<JDIMENSION>(size.height());
  e.cinfo.input_components = 3;
  e.cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&e.cinfo);
  jpeg_set_quality(&e.cinfo, quality, TRUE);
  jpeg_start_compress(&e.cinfo, TRUE);
  return true;
}

bool writeRow(Encoding& e, const uchar* row) {
  if (setjmp(e.err.jump)) return false;
  auto line = const_cast<JSAMPROW>(row);
  jpeg_write_scanlines(&e.cinfo, &line, 1);
  return true;
}

bool finishEncoding(Encoding& e) {
  if (setjmp(e.err.jump)) return false;
  jpeg_finish_compress(&e.cinfo);
  return true;
}

}  // namespace

QByteArray encodeJpeg(PictureRows& rows, int quality) {
  const QSize size = rows.size();
  if (size.isEmpty()) throw Error(QStringLiteral("there is no picture to compress"));
  Encoding e;
  bool ok = startEncoding(e, size, quality);
  for (int y = 0; ok && y < size.height(); ++y) ok = writeRow(e, rows.nextRow());
  if (ok) ok = finishEncoding(e);
  if (!ok)
    throw Error(QStringLiteral("the picture cannot be compressed as JPEG: %1")
                    .arg(QString::fromLocal8Bit(e.err.message)));
  return QByteArray(reinterpret_cast<const char*>(e.buffer), static_cast<qsizetype>(e.size));
}

QByteArray encodeJpeg(const QImage& picture, int quality) {
  if (picture.isNull()) throw Error(QStringLiteral("there is no picture to compress"));
  ImageRows rows(picture);
  return encodeJpeg(rows, quality);
}

}  // namespace keldoc
