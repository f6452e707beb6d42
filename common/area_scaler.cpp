/*
 * Shrinks a picture by area averaging while its rows stream in from top to bottom. The constructor
 * works out once which source columns feed each output column; addRow then shrinks each row across
 * and adds it to a running sum, and emitRow divides a finished sum by the area. A source row that
 * straddles two output rows is split between them.
 */
#include "area_scaler.h"

#include <algorithm>
#include <cmath>

namespace keldoc {

std::vector<AreaScaler::Span> AreaScaler::spans(int from, int to) {
  std::vector<Span> result(static_cast<size_t>(to));
  const double scale = double(from) / to;
  for (int i = 0; i < to; ++i) {
    const double start = i * scale;
    const double end = std::min<double>(from, (i + 1) * scale);
    Span& span = result[size_t(i)];
    span.first = std::min(from - 1, int(start));
    // Shrinking 5 pixels to 2, pixel 0 covers 0 to 2.5: columns 0 to 2 with weights 1, 1 and 0.5.
    span.last = std::clamp(int(std::ceil(end)) - 1, span.first, from - 1);
    span.firstWeight = std::min<double>(span.first + 1, end) - start;
    span.lastWeight = span.last > span.first ? end - span.last : 0;
  }
  return result;
}

AreaScaler::AreaScaler(QSize from, QImage& out)
    : out_(out),
      bytesPerPixel_(out.format() == QImage::Format_Grayscale8 ? 1 : 4),
      columns_(spans(from.width(), out.width())),
      rowsPerRow_(double(from.height()) / out.height()),
      area_(double(from.width()) / out.width() * rowsPerRow_),
      across_(size_t(out.width()) * size_t(bytesPerPixel_)),
      sum_(across_.size()) {}

void AreaScaler::addRow(const uchar* row) {
  if (rowsOut_ >= out_.height()) return;
  for (int x = 0; x < out_.width(); ++x) {
    const Span& span = columns_[size_t(x)];
    for (int c = 0; c < bytesPerPixel_; ++c) {
      const auto at = [&](int column) { return double(row[column * bytesPerPixel_ + c]); };
      double total = at(span.first) * span.firstWeight;
      for (int column = span.first + 1; column < span.last; ++column) total += at(column);
      if (span.last > span.first) total += at(span.last) * span.lastWeight;
      across_[size_t(x * bytesPerPixel_ + c)] = total;
    }
  }
  // The row covers [rowsIn_, rowsIn_ + 1) of the larger picture; out's row ends at `bottom`.
  const double bottom = std::min<double>((rowsOut_ + 1) * rowsPerRow_, rowsPerRow_ * out_.height());
  // With 5 rows shrunk to 2, the third row gives 0.5 here and keeps 0.5 for the next output row.
  const double inThisRow = std::min(1.0, bottom - rowsIn_);
  for (size_t i = 0; i < sum_.size(); ++i) sum_[i] += across_[i] * inThisRow;
  ++rowsIn_;
  // The tolerance keeps rounding in bottom from holding back a finished row; the last one would
  // then never be written.
  if (rowsIn_ < bottom - 1e-9) return;
  emitRow();
  // What the row holds beyond out's row starts the next one.
  for (size_t i = 0; i < sum_.size(); ++i) sum_[i] = across_[i] * (1.0 - inThisRow);
}

void AreaScaler::emitRow() {
  uchar* line = out_.scanLine(rowsOut_++);
  for (size_t i = 0; i < sum_.size(); ++i)
    line[i] = uchar(std::clamp(std::lround(sum_[i] / area_), 0L, 255L));
}

}  // namespace keldoc
