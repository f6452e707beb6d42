#include "kel_image.h"

#include "base64.h"
#include "error.h"
#include "jpeg_decoder.h"

namespace keldoc {

void TKelImage::setImage(const QString& st, qint64 maxPixels) {
  // The lenient decoder skips line breaks, tabs and spaces with every other
  // character outside the alphabet.
  const QByteArray bytes = decodeBase64Lenient(st);
  if (bytes.isEmpty()) throw Error(QStringLiteral("picture \"%1\" holds no JPEG data").arg(fname));
  try {
    fBmp = decodeJpeg(bytes, maxPixels);
  } catch (const Error& e) {
    throw Error(QStringLiteral("picture \"%1\" cannot be decoded: %2").arg(fname, e.message()));
  }
}

}  // namespace keldoc
