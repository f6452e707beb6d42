#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

#include "drawing_surface.h"

namespace keldoc {

// U+0020 and the ideographic space U+3000.
bool IsSpaceChar(char16_t unit);
// A space, or any code unit from U+0100 up: a line may end after it.
bool IsBreakChar(char16_t unit);

enum TLayoutOption : std::uint8_t { loAlignRight = 4, loAlignCenter = 8 };
using TLayoutOptions = std::uint8_t;

struct LaidOutLine {
  int offset = 0;    // device pixels to add to the box's left edge
  int count = 0;     // code units that form the line
  TDXArray dx;       // count advances in device pixels
  QStringView rest;  // the text after the consumed code units
};

// Fits the start of one paragraph into boxTwips, measuring every code unit in
// the reference font of `font` and scaling to dpi from fontTwips.
LaidOutLine LayoutLine(QStringView text, TextMeasurer& measurer, const SurfaceFont& font, int dpi,
                       double fontTwips, double boxTwips, TLayoutOptions options);

// Each paragraph on one line, clipped to the box (left, top, width, height in
// device pixels; -1 for a size not given).
void DrawClippedText(QStringView text, DrawingSurface& canvas, int height, int width, int dpi,
                     int left, int top, const QString& align, const QString& valign);

// Paragraphs wrapped to the box width, clipped to the box.
void DrawWrappedText(QStringView text, DrawingSurface& canvas, int height, int width, int dpi,
                     int left, int top, const QString& align, const QString& valign);

}  // namespace keldoc
