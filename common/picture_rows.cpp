#include "picture_rows.h"

namespace keldoc {

ImageRows::ImageRows(const QImage& picture) : picture_(picture) {}

const uchar* ImageRows::nextRow() {
  const int y = next_++;
  if (picture_.format() == QImage::Format_RGB888) return picture_.constScanLine(y);
  // A one-row view of the picture's own pixels, converted on its own.
  QImage line(picture_.constScanLine(y), picture_.width(), 1, picture_.bytesPerLine(),
              picture_.format());
  line.setColorTable(picture_.colorTable());
  row_ = line.convertToFormat(QImage::Format_RGB888);
  return row_.constScanLine(0);
}

}  // namespace keldoc
