#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <memory>

#include "jpeg_scale.h"
#include "picture_rows.h"

class QIODevice;

namespace keldoc {

// Pictures larger than this many pixels are refused before any pixel buffer
// is allocated: a hostile header can declare up to 65535 x 65535.
inline constexpr qint64 kMaxJpegPixels = qint64(1) << 28;

// libjpeg's working memory for one picture. A progressive or multi-scan
// picture keeps every DCT coefficient of the whole picture while it decodes,
// 2 bytes a pixel and component at any output scale: one needing more than
// this is refused from its header.
inline constexpr qint64 kMaxJpegWorkingBytes = qint64(512) << 20;

// More scans than any encoder writes: libjpeg reads every scan over the whole picture, so a
// file of thousands of tiny scans takes minutes to decode.
inline constexpr int kMaxJpegScans = 500;

// Decodes a complete JPEG file at eighths/8 of its size into an RGB32 image,
// the layout painters draw fastest (Grayscale8 for grey-scale pictures);
// every scale reads all the data, so
// the 1/8 scale checks a whole picture at little cost. Throws keldoc::Error
// with libjpeg's own wording for data that is not a JPEG, a truncated or
// corrupt stream, a picture of more than kMaxJpegPixels pixels, one whose
// working memory would pass kMaxJpegWorkingBytes, one in more than
// kMaxJpegScans scans, or a failed allocation.
// Warnings about data that still decodes are not errors.
QImage decodeJpeg(const QByteArray& bytes, int eighths = kJpegFullScale);

// Decodes a complete JPEG file to exactly `size` pixels, no more than the picture has on
// either side: read at the smallest scale that covers `size` and shrunk by area a row at a
// time, so that the larger decoding is never held whole. Throws as decodeJpeg does.
QImage decodeJpegToSize(const QByteArray& bytes, QSize size);

// Decodes a JPEG file read from a device a buffer at a time, at full size and a row at a time,
// so that neither the file nor the picture is ever held whole. Construction reads the header and
// refuses what decodeJpeg refuses from it; every step throws keldoc::Error in libjpeg's words, a
// file that ends early included. Data after the last row is not read.
class JpegRows : public PictureRows {
 public:
  explicit JpegRows(QIODevice& device);
  ~JpegRows() override;
  QSize size() const override;
  const uchar* nextRow() override;

  struct State;

 private:
  std::unique_ptr<State> s_;
};

// The pixel size a JPEG file declares in its header, read without decoding
// any pixel; an empty size when the header cannot be read.
QSize jpegPixelSize(const QByteArray& bytes);

}  // namespace keldoc
