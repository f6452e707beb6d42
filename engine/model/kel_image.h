#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>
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

  TKelBook* book() const { return FBook; }
  double width() const { return fwidth; }
  void setWidth(double mm) { fwidth = mm; }
  // -1 keeps the picture's aspect ratio.
  double height() const { return fheight; }
  void setHeight(double mm) { fheight = mm; }
  const QString& name() const { return fname; }
  void setName(const QString& n);
  // The size in pixels; empty until setImage succeeds.
  QSize pixelSize() const { return fSize; }
  // The picture at 1/8 of its size, decoded when it was checked; null until setImage succeeds.
  const QImage& preview() const { return fPreview; }
  // The picture decoded at eighths/8 of its size (the preview at 1/8). Throws keldoc::Error
  // when there is not the memory for it.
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
};

}  // namespace keldoc
