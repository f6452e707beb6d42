#include "embedded_picture.h"

#include <new>

#include "base64.h"
#include "error.h"
#include "jpeg_decoder.h"

namespace keldoc {

DecodedPicture decodeEmbeddedJpeg(const QByteArray& jpeg, qint64 maxPixels) {
  if (jpeg.isEmpty()) return {{}, QStringLiteral("holds no JPEG data")};
  try {
    return {decodeJpeg(jpeg, maxPixels), {}};
  } catch (const Error& e) {
    return {{}, QStringLiteral("cannot be decoded: %1").arg(e.message())};
  } catch (const std::bad_alloc&) {
    return {{}, QStringLiteral("cannot be decoded: there is not enough memory")};
  }
}

DecodedPicture decodeEmbeddedPicture(QByteArrayView base64, qint64 maxPixels) {
  return decodeEmbeddedJpeg(decodeBase64Lenient(base64), maxPixels);
}

}  // namespace keldoc
