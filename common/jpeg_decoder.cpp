#include "jpeg_decoder.h"

#include <algorithm>
#include <optional>

#include "area_scaler.h"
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

// Stops decoding, through the error manager's jump, at the first scan past kMaxJpegScans.
struct ScanLimit {
  jpeg_progress_mgr base{};
  bool exceeded = false;
};

void checkScans(j_common_ptr cinfo) {
  const auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (!cinfo->is_decompressor || decompress->input_scan_number <= kMaxJpegScans) return;
  reinterpret_cast<ScanLimit*>(cinfo->progress)->exceeded = true;
  std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// libjpeg's layout of QImage::Format_RGB32: 0xffRRGGBB in native byte order.
constexpr J_COLOR_SPACE kRgb32Space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;

// Everything that survives a longjmp lives in this struct, outside the
// function that calls setjmp.
struct Decoding {
  Decoding() {
    cinfo.err = installJpegErrorManager(err);
    err.base.emit_message = onMessage;
    scans.base.progress_monitor = checkScans;
  }
  Decoding(const Decoding&) = delete;
  Decoding& operator=(const Decoding&) = delete;

  jpeg_decompress_struct cinfo{};
  JpegErrorManager err{};
  ScanLimit scans;
  QImage image;
  QByteArray cmykRow;
  QString failure;
};

// Only for the two functions below, each of which calls setjmp first.
void startReading(Decoding& d, const QByteArray& bytes) {
  jpeg_create_decompress(&d.cinfo);
  d.cinfo.progress = &d.scans.base;  // creating the struct clears it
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

// Decodes at eighths/8 of the picture's size into d.image, shrunk to `size` when one is given.
bool decodeInto(Decoding& d, const QByteArray& bytes, int eighths, QSize size = {}) {
  if (setjmp(d.err.jump)) {
    d.failure = d.scans.exceeded ? QStringLiteral(
                                       "the picture is stored in more than %1 scans, more than "
                                       "any encoder writes")
                                       .arg(kMaxJpegScans)
                                 : QString::fromLocal8Bit(d.err.message);
    return false;
  }
  startReading(d, bytes);

  const qint64 pixels = qint64(d.cinfo.image_width) * d.cinfo.image_height;
  if (pixels > kMaxJpegPixels) {
    d.failure = QStringLiteral("the picture is %1 x %2 pixels, more than the %3 pixels allowed")
                    .arg(d.cinfo.image_width)
                    .arg(d.cinfo.image_height)
                    .arg(kMaxJpegPixels);
    return false;
  }
  const qint64 working = multiScanBytes(d.cinfo);
  if (working > kMaxJpegWorkingBytes) {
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
  const QImage::Format format = grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32;
  const bool shrunk = !size.isEmpty() && size != QSize(width, height);
  const QSize outSize = shrunk ? size.boundedTo(QSize(width, height)) : QSize(width, height);
  d.image = QImage(outSize, format);
  // A shrunk picture's rows pass through one row of the decoded size.
  QImage row(shrunk ? QSize(width, 1) : QSize(), format);
  if (d.image.isNull() || (shrunk && row.isNull())) {
    d.failure = QStringLiteral("not enough memory for a picture of %1 x %2 pixels")
                    .arg(outSize.width())
                    .arg(outSize.height());
    return false;
  }
  std::optional<AreaScaler> scaler;
  if (shrunk) scaler.emplace(QSize(width, height), d.image);
  if (cmyk) d.cmykRow.resize(qsizetype(width) * 4);
  const bool inverted = d.cinfo.saw_Adobe_marker;
  while (d.cinfo.output_scanline < d.cinfo.output_height) {
    const int y = static_cast<int>(d.cinfo.output_scanline);
    uchar* pixels = shrunk ? row.scanLine(0) : d.image.scanLine(y);
    JSAMPROW decoded = cmyk ? reinterpret_cast<JSAMPROW>(d.cmykRow.data()) : pixels;
    jpeg_read_scanlines(&d.cinfo, &decoded, 1);
    if (cmyk)
      convertCmykRow(decoded, reinterpret_cast<QRgb*>(pixels), d.cinfo.output_width, inverted);
    if (scaler) scaler->addRow(pixels);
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
  if (bytes.isEmpty()) throw Error(QStringLiteral("it holds no JPEG data"));
  Decoding d;
  const bool ok = decodeInto(d, bytes, eighths);
  jpeg_destroy_decompress(&d.cinfo);
  if (!ok) throw Error(d.failure);
  return std::move(d.image);
}

QImage decodeJpegToSize(const QByteArray& bytes, QSize size) {
  if (bytes.isEmpty()) throw Error(QStringLiteral("it holds no JPEG data"));
  const QSize full = jpegPixelSize(bytes);
  Decoding d;
  const bool ok = decodeInto(d, bytes, JpegScaleCovering(full, size), size);
  jpeg_destroy_decompress(&d.cinfo);
  if (!ok) throw Error(d.failure);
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
