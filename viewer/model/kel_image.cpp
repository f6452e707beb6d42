#include "kel_image.h"

#include "error.h"
#include "kel_book.h"

namespace keldoc {

void TKelImage::setImage(QByteArrayView st, qint64 maxPixels) {
  // The lenient decoder skips line breaks, tabs and spaces with every other
  // character outside the alphabet.
  setDecoded(decodeEmbeddedPicture(st, maxPixels));
}

void TKelImage::setName(const QString& n) {
  fname = n;
  FBook->namesChanged();
}

void TKelImage::setDecoded(DecodedPicture picture) {
  if (!picture.failure.isEmpty())
    throw Error(QStringLiteral("picture \"%1\" %2").arg(fname, picture.failure));
  fBmp = std::move(picture.pixels);
}

}  // namespace keldoc
