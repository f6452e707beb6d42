#pragma once

#include <QImage>
#include <QSize>
#include <QtGlobal>

namespace keldoc {

// A picture handed over a row at a time, top row first, each row as RGB888 bytes: what the JPEG
// encoder takes, so that a picture need never be held whole, nor in a second layout, to be
// compressed.
class PictureRows {
 public:
  virtual ~PictureRows() = default;
  virtual QSize size() const = 0;
  // The next row, size().width() * 3 bytes, valid until the next call. Throws keldoc::Error when
  // the row cannot be had (a file that ends early, say).
  virtual const uchar* nextRow() = 0;
};

// The rows of a picture held in memory, in any pixel format, each converted as it is asked for.
class ImageRows : public PictureRows {
 public:
  explicit ImageRows(const QImage& picture);
  QSize size() const override { return picture_.size(); }
  const uchar* nextRow() override;

 private:
  QImage picture_;
  QImage row_;  // the current row, converted unless the picture is RGB888 already
  int next_ = 0;
};

}  // namespace keldoc
