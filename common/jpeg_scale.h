#pragma once

#include <QSize>
#include <algorithm>
#include <cstdlib>

namespace keldoc {

// libjpeg decodes a picture at n/8 of its size, n from 1 to 8, each side rounded up; eighths
// counts that n.
inline constexpr int kJpegFullScale = 8;

inline QSize JpegScaledSize(const QSize& full, int eighths) {
  return {(full.width() * eighths + 7) / 8, (full.height() * eighths + 7) / 8};
}

// The smallest scale whose pixels cover `drawn` (device pixels, either side may be negative
// for a mirrored picture) on both sides, so that drawing only ever scales down; full size
// when the picture is drawn larger than it is.
inline int JpegScaleCovering(const QSize& full, const QSize& drawn) {
  const int width = std::abs(drawn.width());
  const int height = std::abs(drawn.height());
  for (int eighths = 1; eighths < kJpegFullScale; ++eighths) {
    const QSize scaled = JpegScaledSize(full, eighths);
    if (scaled.width() >= width && scaled.height() >= height) return eighths;
  }
  return kJpegFullScale;
}

}  // namespace keldoc
