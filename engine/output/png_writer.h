#pragma once

#include "band_writer.h"

namespace keldoc {

// A lossless 8-bit RGB PNG written band by band, built for speed over size: each band's rows
// are filtered and deflated on their own, so that bands compress in parallel, and the pieces
// are joined into the file's one compressed stream in order. A band's first row is stored
// unfiltered, the others as the difference from the row above (which costs a fifth of trying
// every filter and gives no larger files for pages), by zlib at its fastest level. zlib writes
// the same bytes whatever runs beside it, so the file does not depend on the threads. Any
// alpha is dropped.
class PngWriter : public BandWriter {
 public:
  // Writes the file's header; dotsPerMeter, when positive, is its resolution.
  PngWriter(QIODevice& device, QSize size, int dotsPerMeter);

  EncodedBand encode(const QImage& band) const override;
  void write(const EncodedBand& band) override;
  void finish() override;

 private:
  void writeChunk(const char* type, const QByteArray& data);

  QIODevice& device_;
  QSize size_;
  int rowsWritten_ = 0;
  quint32 adler_ = 1;
};

}  // namespace keldoc
