#pragma once

#include <QByteArray>
#include <QImage>

#include "jpeg_encoder.h"

namespace keldoc::test {

// A small JPEG file whose frame header then declares width x height pixels:
// a decoder that trusts the header allocates for the declared size. A
// progressive one is read in several scans, which libjpeg keeps every
// coefficient of the whole picture for.
inline QByteArray jpegDeclaring(int width, int height, bool progressive = false) {
  QImage pixels(16, 16, QImage::Format_RGB888);
  pixels.fill(Qt::darkCyan);
  QByteArray bytes = encodeJpeg(pixels, 75);
  // The start-of-frame segment: FF C0 (C2 when progressive), length, precision, height, width.
  const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
  if (progressive) bytes[sof + 1] = char(0xC2);
  bytes[sof + 5] = char(height >> 8);
  bytes[sof + 6] = char(height & 0xFF);
  bytes[sof + 7] = char(width >> 8);
  bytes[sof + 8] = char(width & 0xFF);
  return bytes;
}

// A document with one page that draws the picture whose JPEG file is given.
inline QByteArray documentWithPicture(const QByteArray& jpeg) {
  return "<keldoc><jpeg name=\"p\">" + jpeg.toBase64() +
         "</jpeg><page><drawjpeg name=\"p\" x=\"10\" y=\"10\" width=\"50\"/></page></keldoc>";
}

// A real picture of 2000 x 2000 pixels, then one whose header declares 16383 x 16383, a size
// one picture may have, over the data of 16 x 16 pixels.
inline QByteArray documentWithAPictureShortOfItsData() {
  QImage pixels(2000, 2000, QImage::Format_RGB888);
  pixels.fill(Qt::darkYellow);
  return "<keldoc><jpeg name=\"a\">" + encodeJpeg(pixels, 50).toBase64() +
         "</jpeg><jpeg name=\"b\">" + jpegDeclaring(16383, 16383).toBase64() + "</jpeg></keldoc>";
}

}  // namespace keldoc::test
