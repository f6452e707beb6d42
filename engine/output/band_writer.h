#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QSize>
#include <memory>

#include "page_format.h"

namespace keldoc {

// One band of a picture's rows in the bytes of its format.
struct EncodedBand {
  int rows = 0;
  QByteArray bytes;
  // The Adler-32 sum of the data the bytes compress, for a format that sums all of it.
  quint32 adler = 1;
};

// Writes a picture whose rows come band by band, top to bottom, so that no more than a band
// of it is ever held as pixels. encode() may run on any thread, for several bands at once;
// write() takes the encoded bands in order and finish() ends the picture once all its rows
// have come. Each throws keldoc::Error naming what failed.
class BandWriter {
 public:
  virtual ~BandWriter() = default;
  virtual EncodedBand encode(const QImage& band) const = 0;
  virtual void write(const EncodedBand& band) = 0;
  virtual void finish() = 0;
};

// Throws keldoc::Error, with the size and how to make it smaller, when a picture of `size`
// pixels cannot be written in `format`.
void checkPictureSize(PageFormat format, QSize size);

// The writer of a picture of `size` pixels in `format` (PNG, PPM or JPEG) to device.
// dotsPerMeter, when positive, is the picture's resolution as the format records it.
std::unique_ptr<BandWriter> bandWriter(PageFormat format, QIODevice& device, QSize size,
                                       int dotsPerMeter);

// A whole picture through writer, as one band.
void writeWhole(const QImage& picture, BandWriter& writer);

}  // namespace keldoc
