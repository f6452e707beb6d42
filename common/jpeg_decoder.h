#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace keldoc {

// Pictures larger than this many pixels are refused before any pixel buffer
// is allocated: a hostile header can declare up to 65535 x 65535.
inline constexpr qint64 kMaxJpegPixels = qint64(1) << 28;

// Decodes a complete JPEG file at full size into an RGB888 image (Grayscale8
// for grey-scale pictures). Throws keldoc::Error with libjpeg's own wording
// for data that is not a JPEG, a truncated or corrupt stream, a picture of
// more than maxPixels pixels or a failed allocation. Warnings about data that
// still decodes are not errors.
QImage decodeJpeg(const QByteArray& bytes, qint64 maxPixels = kMaxJpegPixels);

// The pixel size a JPEG file declares in its header, read without decoding
// any pixel; an empty size when the header cannot be read.
QSize jpegPixelSize(const QByteArray& bytes);

}  // namespace keldoc
