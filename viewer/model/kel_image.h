#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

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

  // Decodes the base64 text (UTF-8) of a JPEG file. White space anywhere is
  // ignored and so is every character outside the base64 alphabet. Throws
  // keldoc::Error naming the picture when the bytes are no usable JPEG or
  // hold more than maxPixels pixels.
  void setImage(QByteArrayView st, qint64 maxPixels = kMaxJpegPixels);
  // Takes a picture decoded elsewhere, failing as setImage does.
  void setDecoded(DecodedPicture picture);

  TKelBook* book() const { return FBook; }
  double width() const { return fwidth; }
  void setWidth(double mm) { fwidth = mm; }
  // -1 keeps the picture's aspect ratio.
  double height() const { return fheight; }
  void setHeight(double mm) { fheight = mm; }
  const QString& name() const { return fname; }
  void setName(const QString& n);
  // The decoded pixels; null until setImage succeeds.
  const QImage& bitmap() const { return fBmp; }

 private:
  TKelBook* FBook;
  double fwidth = -1;
  double fheight = -1;
  QImage fBmp;
  QString fname;
};

}  // namespace keldoc
