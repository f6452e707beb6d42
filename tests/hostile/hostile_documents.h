#pragma once

#include <QByteArray>
#include <QImage>
#include <cstdlib>

#include "jpeg_encoder.h"
#include "jpeg_error.h"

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

// A progressive JPEG of width x height pixels whose last scan comes `extraScans` more times: a
// decoder reads each one over the whole picture (warning that it refines nothing new).
inline QByteArray progressiveJpeg(int width, int height, int extraScans = 0) {
  jpeg_compress_struct cinfo{};
  JpegErrorManager err{};
  cinfo.err = installJpegErrorManager(err);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  QImage pixels(width, height, QImage::Format_RGB888);
  pixels.fill(Qt::darkMagenta);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return {};
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  for (int y = 0; y < height; ++y) {
    JSAMPROW row = pixels.scanLine(y);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
  std::free(buffer);
  // The last scan runs from its start-of-scan marker to the end-of-image marker.
  const qsizetype lastScan = bytes.lastIndexOf(QByteArray("\xFF\xDA", 2));
  const qsizetype end = bytes.size() - 2;
  return bytes.left(end) + bytes.mid(lastScan, end - lastScan).repeated(extraScans) +
         bytes.mid(end);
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
