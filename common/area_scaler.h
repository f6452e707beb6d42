#pragma once

#include <QImage>
#include <QSize>
#include <vector>

namespace keldoc {

// Shrinks a picture that arrives a row at a time into `out` (RGB32 or Grayscale8, as the rows
// are), each pixel the average of the area of the rows it covers, so that only one row of the
// larger picture is ever held.
class AreaScaler {
 public:
  // Rows of `from` pixels, at least as large as out on both sides.
  AreaScaler(QSize from, QImage& out);

  // The next row of the larger picture, in out's format.
  void addRow(const uchar* row);

 private:
  // Where each pixel of out starts and ends, in the larger picture's pixels.
  struct Span {
    int first;
    int last;  // inclusive
    double firstWeight;
    double lastWeight;
  };
  static std::vector<Span> spans(int from, int to);
  void emitRow();

  QImage& out_;
  int bytesPerPixel_;  // 4 or 1, each byte averaged on its own
  std::vector<Span> columns_;
  double rowsPerRow_;
  double area_;                 // pixels of the larger picture in one of out's
  int rowsIn_ = 0;              // rows added so far
  int rowsOut_ = 0;             // rows of out written so far
  std::vector<double> across_;  // one row shrunk across
  std::vector<double> sum_;     // out's next row, summed over the rows that covered it so far
};

}  // namespace keldoc
