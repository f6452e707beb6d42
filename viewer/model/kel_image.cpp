#include "kel_image.h"

#include "error.h"

namespace keldoc {

void TKelImage::setImage(QByteArrayView st, qint64 maxPixels) {
  // The lenient decoder skips line breaks, tabs and spaces with every other
  // character outside the alphabet.
  setDecoded(decodeEmbeddedPicture(st, maxPixels));
}

void TKelImage::setDecoded(DecodedPicture picture) {
  if (!picture.failure.isEmpty())
    throw Error(QStringLiteral("picture \"%1\" %2").arg(excerpt(fname), picture.failure));
  fBmp = std::move(picture.pixels);
}

}  // namespace keldoc
