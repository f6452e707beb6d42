#include "shapes.h"

#include <algorithm>

#include "device_pixels.h"
#include "kel_shapes.h"

namespace keldoc {
namespace {

// Position, extents and pen width of a shape in device pixels; both axes scale with dx.
struct ShapeBox {
  int x;
  int y;
  int w;
  int h;
  int penWidth;
};

// A size of exactly -1 mm stays -1 pixel, unscaled.
int extent(double mm, double scale) { return mm == -1 ? -1 : RoundHalfEven(mm * scale); }

ShapeBox shapeBox(double x, double y, double width, double height, double weight, int dx, int zoom,
                  int mmt, int mml) {
  const double s = PixelsPerMillimetre(dx, zoom);
  return {RoundHalfEven(x * s) - mml, RoundHalfEven(y * s) - mmt, extent(width, s),
          extent(height, s), std::max(1, RoundHalfEven(weight * s))};
}

}  // namespace

void DrawThickLine(DrawingSurface& canvas, int x, int y, int dxLen, int dyLen, int penWidth) {
  const SurfacePen& current = canvas.pen();
  canvas.setPen(SurfacePen{current.color, current.style, penWidth, true});
  canvas.moveTo(x, y);
  canvas.lineTo(x + dxLen, y + dyLen);
}

void TKelLine::Draw(DrawingSurface& canvas, int dx, int, int zoom, int mmt, int mml) {
  const ShapeBox b = shapeBox(fx, fy, fwidth, fheight, fweight, dx, zoom, mmt, mml);
  if (fstyle.isEmpty()) {
    canvas.setPen(SurfacePen{fpen.color, fpen.style, 1, false});
    DrawThickLine(canvas, b.x, b.y, b.w, b.h, b.penWidth);
    return;
  }
  // The fill first with no outline; the outline, if any, as four lines with their own round caps.
  canvas.setPen(SurfacePen{fpen.color, psClear, 1, false});
  canvas.setBrush(fbrush);
  canvas.rectangle(b.x, b.y, b.x + b.w, b.y + b.h);
  canvas.setPen(SurfacePen{fpen.color, fpen.style, fpen.width, false});
  if (fweight == 0) return;
  DrawThickLine(canvas, b.x, b.y, b.w, 0, b.penWidth);
  DrawThickLine(canvas, b.x + b.w, b.y, 0, b.h, b.penWidth);
  DrawThickLine(canvas, b.x + b.w, b.y + b.h, -b.w, 0, b.penWidth);
  DrawThickLine(canvas, b.x, b.y + b.h, 0, -b.h, b.penWidth);
}

void TKelEllipse::Draw(DrawingSurface& canvas, int dx, int, int zoom, int mmt, int mml) {
  const ShapeBox b = shapeBox(fx, fy, fwidth, fheight, fweight, dx, zoom, mmt, mml);
  // No brush of its own: the interior takes whatever brush the canvas holds.
  canvas.setPen(SurfacePen{fpen.color, fpen.style, b.penWidth, true});
  canvas.ellipse(b.x, b.y, b.x + b.w, b.y + b.h);
}

}  // namespace keldoc
