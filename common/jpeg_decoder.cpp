#include "jpeg_decoder.h"

#include <QIODevice>
#include <algorithm>
#include <array>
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

// libjpeg gives CMYK as Adobe writes it, inverted, when the file has Adobe's marker.
QRgb cmykColour(const JSAMPLE* cmyk, bool inverted) {
  int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
  if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
  return qRgb(c * k / 255, m * k / 255, y * k / 255);
}

void convertCmykRow(const JSAMPLE* cmyk, QRgb* rgb, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) rgb[x] = cmykColour(cmyk, inverted);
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
  ~Decoding() { jpeg_destroy_decompress(&cinfo); }
  Decoding(const Decoding&) = delete;
  Decoding& operator=(const Decoding&) = delete;

  jpeg_decompress_struct cinfo{};
  JpegErrorManager err{};
  ScanLimit scans;
  QImage image;
  QByteArray cmykRow;
  QString failure;
  ErrorKind failureKind = ErrorKind::Malformed;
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

// Why a picture whose header has been read is too big to decode; empty when it is not.
QString limitFailure(jpeg_decompress_struct& cinfo) {
  const qint64 pixels = qint64(cinfo.image_width) * cinfo.image_height;
  if (pixels > kMaxJpegPixels)
    return QStringLiteral("the picture is %1 x %2 pixels, more than the %3 pixels allowed")
        .arg(cinfo.image_width)
        .arg(cinfo.image_height)
        .arg(kMaxJpegPixels);
  const qint64 working = multiScanBytes(cinfo);
  if (working > kMaxJpegWorkingBytes)
    return QStringLiteral(
               "the picture is %1 x %2 pixels in %3 components stored in several scans: "
               "decoding it needs %4 MB of working memory, more than the %5 MB allowed")
        .arg(cinfo.image_width)
        .arg(cinfo.image_height)
        .arg(cinfo.num_components)
        .arg((working + kMegabyte - 1) / kMegabyte)
        .arg(kMaxJpegWorkingBytes / kMegabyte);
  return {};
}

// Decodes at eighths/8 of the picture's size into d.image, shrunk to `size` when one is given.
bool decodeInto(Decoding& d, const QByteArray& bytes, int eighths, QSize size = {}) {
  if (setjmp(d.err.jump)) {
    if (d.scans.exceeded) d.failureKind = ErrorKind::Limit;
    d.failure = d.scans.exceeded ? QStringLiteral(
                                       "the picture is stored in more than %1 scans, more than "
                                       "any encoder writes")
                                       .arg(kMaxJpegScans)
                                 : QString::fromLocal8Bit(d.err.message);
    return false;
  }
  startReading(d, bytes);

  d.failure = limitFailure(d.cinfo);
  if (!d.failure.isEmpty()) {
    d.failureKind = ErrorKind::Limit;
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
    d.failureKind = ErrorKind::Limit;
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

// libjpeg's source for a device, read a buffer at a time so that no whole file is held.
struct DeviceSource {
  jpeg_source_mgr base{};
  QIODevice* device = nullptr;
  std::array<JOCTET, 1 << 16> buffer{};
};

boolean fillFromDevice(j_decompress_ptr cinfo) {
  auto* source = reinterpret_cast<DeviceSource*>(cinfo->src);
  qint64 n = source->device->read(reinterpret_cast<char*>(source->buffer.data()),
                                  qint64(source->buffer.size()));
  if (n <= 0) {
    // As libjpeg's own sources do at the end of the data: the warning (an error here), then
    // an end marker.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    source->buffer[0] = 0xFF;
    source->buffer[1] = JPEG_EOI;
    n = 2;
  }
  source->base.next_input_byte = source->buffer.data();
  source->base.bytes_in_buffer = size_t(n);
  return TRUE;
}

void skipInDevice(j_decompress_ptr cinfo, long count) {
  jpeg_source_mgr& source = *cinfo->src;
  while (count > long(source.bytes_in_buffer)) {
    count -= long(source.bytes_in_buffer);
    fillFromDevice(cinfo);
  }
  source.next_input_byte += count;
  source.bytes_in_buffer -= size_t(count);
}

void noSourceStep(j_decompress_ptr) {}

}  // namespace

struct JpegRows::State {
  Decoding d;
  DeviceSource source;
  QByteArray row;
  bool cmyk = false;
};

namespace {

bool startRows(JpegRows::State& s) {
  if (setjmp(s.d.err.jump)) {
    s.d.failure = QString::fromLocal8Bit(s.d.err.message);
    return false;
  }
  jpeg_create_decompress(&s.d.cinfo);
  s.source.base.init_source = noSourceStep;
  s.source.base.fill_input_buffer = fillFromDevice;
  s.source.base.skip_input_data = skipInDevice;
  s.source.base.resync_to_restart = jpeg_resync_to_restart;
  s.source.base.term_source = noSourceStep;
  s.d.cinfo.src = &s.source.base;
  jpeg_read_header(&s.d.cinfo, TRUE);
  s.d.failure = limitFailure(s.d.cinfo);
  if (!s.d.failure.isEmpty()) return false;
  s.cmyk = s.d.cinfo.jpeg_color_space == JCS_CMYK || s.d.cinfo.jpeg_color_space == JCS_YCCK;
  // libjpeg turns grey into RGB itself.
  s.d.cinfo.out_color_space = s.cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&s.d.cinfo);
  s.row.resize(qsizetype(s.d.cinfo.output_width) * (s.cmyk ? 4 : 3));
  return true;
}

bool readRow(JpegRows::State& s) {
  if (setjmp(s.d.err.jump)) {
    s.d.failure = QString::fromLocal8Bit(s.d.err.message);
    return false;
  }
  auto row = reinterpret_cast<JSAMPROW>(s.row.data());
  jpeg_read_scanlines(&s.d.cinfo, &row, 1);
  return true;
}

}  // namespace

JpegRows::JpegRows(QIODevice& device) : s_(std::make_unique<State>()) {
  if (device.peek(1).isEmpty())
    throw Error(QStringLiteral("it holds no JPEG data"), ErrorKind::Malformed);
  s_->source.device = &device;
  if (!startRows(*s_)) throw Error(s_->d.failure, s_->d.failureKind);
}

JpegRows::~JpegRows() = default;

QSize JpegRows::size() const {
  return {static_cast<int>(s_->d.cinfo.output_width), static_cast<int>(s_->d.cinfo.output_height)};
}

const uchar* JpegRows::nextRow() {
  if (!readRow(*s_)) throw Error(s_->d.failure, s_->d.failureKind);
  auto* row = reinterpret_cast<uchar*>(s_->row.data());
  if (s_->cmyk) {
    // In place: each pixel's three bytes land at or before its four.
    const bool inverted = s_->d.cinfo.saw_Adobe_marker;
    for (JDIMENSION x = 0; x < s_->d.cinfo.output_width; ++x) {
      const QRgb rgb = cmykColour(row + 4 * x, inverted);
      row[3 * x] = uchar(qRed(rgb));
      row[3 * x + 1] = uchar(qGreen(rgb));
      row[3 * x + 2] = uchar(qBlue(rgb));
    }
  }
  return row;
}

QImage decodeJpeg(const QByteArray& bytes, int eighths) {
  if (bytes.isEmpty()) throw Error(QStringLiteral("it holds no JPEG data"), ErrorKind::Malformed);
  Decoding d;
  if (!decodeInto(d, bytes, eighths)) throw Error(d.failure, d.failureKind);
  return std::move(d.image);
}

QImage decodeJpegToSize(const QByteArray& bytes, QSize size) {
  if (bytes.isEmpty()) throw Error(QStringLiteral("it holds no JPEG data"), ErrorKind::Malformed);
  const QSize full = jpegPixelSize(bytes);
  Decoding d;
  const bool ok = decodeInto(d, bytes, JpegScaleCovering(full, size), size);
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
  return size;
}

}  // namespace keldoc
