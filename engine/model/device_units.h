#pragma once

#include <algorithm>
#include <cmath>

#include "device_pixels.h"

namespace keldoc {

// Every rule that turns the document's millimetres and points into device pixels, one
// function each. dpi is the device's pixels per inch and zoom a percentage.

// Character height (em) of the reference font in which the layout measures advances.
inline constexpr int kReferenceEm = 4096;

// The screen's standard logical resolution, and the one that pages are drawn at on it.
inline constexpr int kStandardScreenDpi = 96;

// The resolution PDFs are drawn at: the PDF itself is vector, so this only sets where text
// and lines snap, about 0.02 mm apart.
inline constexpr int kPdfDpi = 1200;

// Pixels per inch the viewer draws a page at on a screen of the given logical resolution:
// that resolution divided by 1.1226, halves to even (96 gives 86).
inline int ScreenResolution(int logicalPixelsPerInch) {
  return RoundHalfEven(logicalPixelsPerInch / 1.1226);
}

// Device pixels per millimetre of text and shapes, which scale both axes with dx.
inline double PixelsPerMillimetre(int dpi, int zoom) { return double(dpi) * zoom / 2540; }
// The other way: where on the page, in millimetres, a device position of text or shapes lies.
inline double PageMillimetres(double pixels, int dpi, int zoom) {
  return pixels / PixelsPerMillimetre(dpi, zoom);
}

// A shape's position or extent: to the nearest pixel, halves to even. An extent of exactly
// -1 mm stays -1 pixel, unscaled.
inline int ShapePixels(double mm, int dpi, int zoom) {
  return RoundHalfEven(mm * PixelsPerMillimetre(dpi, zoom));
}
inline int ShapeExtent(double mm, int dpi, int zoom) {
  return mm == -1 ? -1 : ShapePixels(mm, dpi, zoom);
}

// A text box's left or top edge: rounded up, then one pixel further, before the offset.
inline int TextBoxStart(double mm, int dpi, int zoom, int offset) {
  return Truncate(mm * PixelsPerMillimetre(dpi, zoom) + 0.9999) - offset + 1;
}
// A text box's width or height, halves up; exactly -1 mm stays -1 pixel.
inline int TextBoxSize(double mm, int dpi, int zoom) {
  return mm == -1 ? -1 : Truncate(mm * PixelsPerMillimetre(dpi, zoom) + 0.5);
}

// Pictures and the sheet: (mm / 25.4) x dpi x zoom / 100, halves to even.
inline int PicturePixels(double mm, int dpi, int zoom) {
  return RoundHalfEven(mm / 25.4 * dpi * zoom / 100);
}
inline int SheetPixels(double mm, int dpi, int zoom) { return PicturePixels(mm, dpi, zoom); }

// The resolution as picture files record it, in dots per metre: to the nearest, halves to even.
inline int DotsPerMeter(int dpi) { return RoundHalfEven(dpi / 0.0254); }

// How far a frame reference moves its frame: toward zero.
inline int FrameOffset(double mm, int dpi, int zoom) {
  return Truncate(double(dpi) * mm * zoom / 2540);
}

// A font's character height in pixels, negative as the drawing layer takes an em: the size
// in whole points at the canvas font's resolution, rounded halves away from zero, then
// zoomed, left for the caller to round by its own rule.
inline double ZoomedFontHeight(int points, int fontDpi, int zoom) {
  return -double(ToDevicePixels(std::round(double(points) * fontDpi / 72))) * zoom / 100;
}

// The size in whole points (halves away from zero) of a character height in pixels.
inline double FontPoints(int height, int fontDpi) {
  return std::round(-(double(height) * 72 / fontDpi));
}

// The resolution that draws a sheet whose longer side is `longerMm` at least `pixels` long.
inline int ResolutionForPixels(int pixels, double longerMm) {
  return std::max(1, Truncate(std::ceil(pixels * 25.4 / longerMm)));
}

}  // namespace keldoc
