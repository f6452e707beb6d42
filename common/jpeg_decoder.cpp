#include "jpeg_decoder.h"

#include <algorithm>

#include "error.h"
#include "jpeg_error.h"

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace keldoc {
namespace {

// A stream that ends early decodes as grey but is a broken picture; every
// other warning describes data that libjpeg could still decode.
void onMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) jumpWithJpegMessage(cinfo);
}

void convertCmykRow(const JSAMPLE* cmyk, QRgb* rgb, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
    int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    rgb[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
  }
}

// libjpeg's layout of QImage::Format_RGB32: 0xffRRGGBB in native byte order.
constexpr J_COLOR_SPACE kRgb32Space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;

// Everything that survives a longjmp lives in this struct, outside the
// function that calls setjmp.
struct Decoding {
  Decoding() {
    cinfo.err = installJpegErrorManager(err);
    err.base.emit_message = onMessage;
  }
  Decoding(const Decoding&) = delete;
  Decoding& operator=(const Decoding&) = delete;

  jpeg_decompress_struct cinfo{};
  JpegErrorManager err{};
  QImage image;
  QByteArray cmykRow;
  QString failure;
  ErrorKind failureKind = ErrorKind::Malformed;
};

// Only for the two functions below, each of which calls setjmp first.
void startReading(Decoding& d, const QByteArray& bytes) {
  jpeg_create_decompress(&d.cinfo);
  jpeg_mem_src(&d.cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&d.cinfo, TRUE);
}

// The coefficient buffers libjpeg keeps for a picture read in several scans: for each
// component, its blocks rounded up to whole sampling units, 64 coefficients a block.
qint64 multiScanBytes(jpeg_decompress_struct& cinfo) {
  if (!jpeg_has_multiple_scans(&cinfo)) return 0;
  qint64 bytes = 0;
  for (int i = 0; i < cinfo.num_components; ++i) {
    const jpeg_component_info& c = cinfo.comp_info[i];
    const qint64 columns = (qint64(c.width_in_blocks) + c.h_samp_factor - 1) / c.h_samp_factor;
    const qint64 rows = (qint64(c.height_in_blocks) + c.v_samp_factor - 1) / c.v_samp_factor;
    bytes += columns * c.h_samp_factor * rows * c.v_samp_factor * qint64(sizeof(JBLOCK));
  }
  return bytes;
}

constexpr qint64 kMegabyte = qint64(1) << 20;

bool decodeInto(Decoding& d, const QByteArray& bytes, int eighths) {
  if (setjmp(d.err.jump)) {
    d.failure = QString::fromLocal8Bit(d.err.message);
    return false;
  }
  startReading(d, bytes);

  const qint64 pixels = qint64(d.cinfo.image_width) * d.cinfo.image_height;
  if (pixels > kMaxJpegPixels) {
    d.failureKind = ErrorKind::Limit;
    d.failure = QStringLiteral("the picture is %1 x %2 pixels, more than the %3 pixels allowed")
                    .arg(d.cinfo.image_width)
                    .arg(d.cinfo.image_height)
                    .arg(kMaxJpegPixels);
    return false;
  }
  const qint64 working = multiScanBytes(d.cinfo);
  if (working > kMaxJpegWorkingBytes) {
    d.failureKind = ErrorKind::Limit;
    d.failure = QStringLiteral(
                    "the picture is %1 x %2 pixels in %3 components stored in several scans: "
                    "decoding it needs %4 MB of working memory, more than the %5 MB allowed")
                    .arg(d.cinfo.image_width)
                    .arg(d.cinfo.image_height)
                    .arg(d.cinfo.num_components)
                    .arg((working + kMegabyte - 1) / kMegabyte)
                    .arg(kMaxJpegWorkingBytes / kMegabyte);
    return false;
  }
  d.cinfo.scale_num = static_cast<unsigned>(std::clamp(eighths, 1, kJpegFullScale));
  d.cinfo.scale_denom = kJpegFullScale;
  const bool cmyk = d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK;
  const bool grey = d.cinfo.jpeg_color_space == JCS_GRAYSCALE;
  d.cinfo.out_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : kRgb32Space;
  jpeg_start_decompress(&d.cinfo);

  const int width = static_cast<int>(d.cinfo.output_width);
  const int height = static_cast<int>(d.cinfo.output_height);
  // In ordinary pages: decoded pictures come and go in the cache by the dozen, and a fresh huge
  // page for each costs the kernel more than the page faults it would save.
  d.image = QImage(width, height, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
  if (d.image.isNull()) {
    d.failureKind = ErrorKind::Limit;
    d.failure =
        QStringLiteral("not enough memory for a picture of %1 x %2 pixels").arg(width).arg(height);
    return false;
  }
  if (cmyk) d.cmykRow.resize(qsizetype(width) * 4);
  const bool inverted = d.cinfo.saw_Adobe_marker;
  while (d.cinfo.output_scanline < d.cinfo.output_height) {
    const int y = static_cast<int>(d.cinfo.output_scanline);
    JSAMPROW row = cmyk ? reinterpret_cast<JSAMPROW>(d.cmykRow.data()) : d.image.scanLine(y);
    jpeg_read_scanlines(&d.cinfo, &row, 1);
    if (cmyk)
      convertCmykRow(row, reinterpret_cast<QRgb*>(d.image.scanLine(y)), d.cinfo.output_width,
                     inverted);
  }
  jpeg_finish_decompress(&d.cinfo);
  return true;
}

bool readHeaderInto(Decoding& d, const QByteArray& bytes) {
  if (setjmp(d.err.jump)) return false;
  startReading(d, bytes);
  return true;
}

}  // namespace

QImage decodeJpeg(const QByteArray& bytes, int eighths) {
  if (bytes.isEmpty()) throw Error(QStringLiteral("it holds no JPEG data"), ErrorKind::Malformed);
  Decoding d;
  const bool ok = decodeInto(d, bytes, eighths);
  jpeg_destroy_decompress(&d.cinfo);
  if (!ok) throw Error(d.failure, d.failureKind);
  return std::move(d.image);
}

QSize jpegPixelSize(const QByteArray& bytes) {
  if (bytes.isEmpty()) return {};
  Decoding d;
  QSize size;
  if (readHeaderInto(d, bytes))
    size = QSize(static_cast<int>(d.cinfo.image_width), static_cast<int>(d.cinfo.image_height));
  jpeg_destroy_decompress(&d.cinfo);
  return size;
}

}  // namespace keldoc
