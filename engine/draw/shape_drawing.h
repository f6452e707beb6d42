#pragma once

#include "drawing_surface.h"

namespace keldoc {

// A straight line from (x, y) to (x + dxLen, y + dyLen) with a geometric pen of penWidth
// pixels in the colour and style of the canvas pen, with round ends.
void DrawThickLine(DrawingSurface& canvas, int x, int y, int dxLen, int dyLen, int penWidth);

}  // namespace keldoc
