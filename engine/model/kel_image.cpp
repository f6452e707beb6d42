#include "kel_image.h"

#include <algorithm>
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
  if (!picture.failure.isEmpty()) {
    // A picture taken unchecked is left with nothing to draw, as one that failed as it was read.
    setUnchecked({}, {});
    throw Error(QStringLiteral("picture \"%1\" %2").arg(excerpt(fname), picture.failure),
                picture.failureKind);
  }
  fJpeg = std::move(picture.jpeg);
  fSize = picture.size;
  fPreview = std::move(picture.preview);
  fDecodedOnce = true;
}

void TKelImage::setUnchecked(QByteArray jpeg, QSize size) {
  fJpeg = std::move(jpeg);
  fSize = size;
  fPreview = QImage();
}

QImage TKelImage::decoded(int eighths) const {
  if (eighths <= 1 && !fPreview.isNull()) return fPreview;
  return decodedBy([&] { return decodeJpeg(fJpeg, std::max(eighths, 1)); });
}

QImage TKelImage::decodedAt(QSize size) const {
  return decodedBy([&] { return decodeJpegToSize(fJpeg, size); });
}

QImage TKelImage::decodedBy(const std::function<QImage()>& decode) const {
  // Once the picture is checked, only memory can fail here.
  try {
    QImage pixels = decode();
    fDecodedOnce.store(true, std::memory_order_relaxed);
    return pixels;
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
