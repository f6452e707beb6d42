#pragma once

#include <cmath>

namespace keldoc {

// Bound of every converted pixel value: a few of them added together still fit in an int,
// and painting code stays within coordinates it handles.
inline constexpr int kMaxDevicePixels = 1 << 24;

// A whole pixel value from an already rounded double: NaN gives 0 and anything beyond the
// bound, infinities included, gives the bound, so no conversion to int is undefined.
inline int ToDevicePixels(double rounded) {
  if (std::isnan(rounded)) return 0;
  if (rounded > kMaxDevicePixels) return kMaxDevicePixels;
  if (rounded < -kMaxDevicePixels) return -kMaxDevicePixels;
  return static_cast<int>(rounded);
}

// To the nearest pixel, halves to even (the default floating-point rounding mode).
inline int RoundHalfEven(double pixels) { return ToDevicePixels(std::nearbyint(pixels)); }

// Toward zero.
inline int Truncate(double pixels) { return ToDevicePixels(std::trunc(pixels)); }

}  // namespace keldoc
