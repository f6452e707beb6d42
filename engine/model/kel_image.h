#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <atomic>
#include <functional>

#include "embedded_picture.h"
#include "jpeg_decoder.h"
#include "kel_object.h"

namespace keldoc {

class TKelBook;

// A picture embedded in the document. The book holds it; drawjpeg references
// draw it at their own position and size.
class TKelImage : public TVKelDocC {
 public:
  explicit TKelImage(TKelBook* book) : TVKelDocC(nullptr), FBook(book) {}
  void accept(TKelObjectVisitor& visitor) const override { visitor.visit(*this); }

  // Takes the base64 text (UTF-8) of a JPEG file once a pass over all its data finds it
  // sound. White space anywhere is ignored and so is every character outside the base64
  // alphabet. Throws keldoc::Error naming the picture when the bytes are no usable JPEG.
  void setImage(QByteArrayView st);
  // Takes a picture checked elsewhere, failing as setImage does.
  void setChecked(CheckedPicture picture);
  // Takes the JPEG bytes of a picture whose header declares `size`, to be checked later: by its
  // first decoding at any scale, or by setChecked. Until then it has no preview.
  void setUnchecked(QByteArray jpeg, QSize size);
  // Whether a decoding of the picture has succeeded, which reads all of its data: the picture
  // is sound.
  bool decodedOnce() const { return fDecodedOnce.load(std::memory_order_relaxed); }

  TKelBook* book() const { return FBook; }
  double width() const { return fwidth; }
  void setWidth(double mm) { fwidth = mm; }
  // -1 keeps the picture's aspect ratio.
  double height() const { return fheight; }
  void setHeight(double mm) { fheight = mm; }
  const QString& name() const { return fname; }
  void setName(const QString& n);
  // The JPEG file the picture holds.
  const QByteArray& jpeg() const { return fJpeg; }
  // The size in pixels; empty until setImage succeeds.
  QSize pixelSize() const { return fSize; }
  // The picture at 1/8 of its size, decoded when it was checked; null until setImage succeeds,
  // and for a picture taken unchecked.
  const QImage& preview() const { return fPreview; }
  // The picture decoded at eighths/8 of its size (the preview at 1/8 when it has one). Throws
  // keldoc::Error when there is not the memory for it, or, for a picture taken unchecked, when
  // its data is no usable JPEG.
  QImage decoded(int eighths) const;
  // The picture decoded to exactly `size` pixels, at most its own, without holding a larger
  // decoding whole. Throws keldoc::Error as decoded does.
  QImage decodedAt(QSize size) const;

 private:
  // The decoding, with its failure put in the picture's name.
  QImage decodedBy(const std::function<QImage()>& decode) const;

  TKelBook* FBook;
  double fwidth = -1;
  double fheight = -1;
  QByteArray fJpeg;
  QSize fSize;
  QImage fPreview;
  QString fname;
  mutable std::atomic<bool> fDecodedOnce = false;
};

}  // namespace keldoc
