#include "kel_image.h"

#include <new>

#include "error.h"
#include "kel_book.h"

namespace keldoc {

void TKelImage::setImage(QByteArrayView st) {
  // The lenient decoder skips line breaks, tabs and spaces with every other
  // character outside the alphabet.
  setChecked(checkEmbeddedPicture(st));
}

void TKelImage::setName(const QString& n) {
  fname = n;
  FBook->namesChanged();
}

void TKelImage::setChecked(CheckedPicture picture) {
  if (!picture.failure.isEmpty())
    throw Error(QStringLiteral("picture \"%1\" %2").arg(excerpt(fname), picture.failure),
                picture.failureKind);
  fJpeg = std::move(picture.jpeg);
  fSize = picture.size;
  fPreview = std::move(picture.preview);
}

QImage TKelImage::decoded(int eighths) const {
  if (eighths <= 1) return fPreview;
  // The data was found sound when the picture was checked: only memory can fail here.
  try {
    return decodeJpeg(fJpeg, eighths);
  } catch (const Error& e) {
    throw Error(
        QStringLiteral("picture \"%1\" cannot be decoded: %2").arg(excerpt(fname), e.message()),
        e.kind());
  } catch (const std::bad_alloc&) {
    throw Error(QStringLiteral("picture \"%1\" cannot be decoded: there is not enough memory")
                    .arg(excerpt(fname)),
                ErrorKind::Limit);
  }
}

}  // namespace keldoc
