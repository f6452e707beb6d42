/*
 * Checks embedded JPEG data by decoding it small, and turns decoding errors and a lack of memory
 * into a failure text and kind in the result, so callers test failure instead of catching.
 */
#include "embedded_picture.h"

#include <new>

#include "base64.h"
#include "error.h"
#include "jpeg_decoder.h"

namespace keldoc {

CheckedPicture checkEmbeddedJpeg(QByteArray jpeg) {
  if (jpeg.isEmpty()) return {{}, {}, {}, QStringLiteral("holds no JPEG data")};
  try {
    QImage preview = decodeJpeg(jpeg, 1);
    const QSize size = jpegPixelSize(jpeg);
    // The size has to be read before this line, which moves the bytes away.
    return {std::move(jpeg), size, std::move(preview), {}};
  } catch (const Error& e) {
    return {{}, {}, {}, QStringLiteral("cannot be decoded: %1").arg(e.message()), e.kind()};
  } catch (const std::bad_alloc&) {
    return {{},
            {},
            {},
            QStringLiteral("cannot be decoded: there is not enough memory"),
            ErrorKind::Limit};
  }
}

CheckedPicture checkEmbeddedPicture(QByteArrayView base64) {
  return checkEmbeddedJpeg(decodeBase64Lenient(base64));
}

}  // namespace keldoc
