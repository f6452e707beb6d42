#include "shape_drawing.h"

#include <algorithm>
#include <cmath>

#include "device_units.h"
#include "drawing_context.h"
#include "kel_shapes.h"
#include "object_drawing.h"

namespace keldoc {
namespace {

// Position, extents and pen width of a shape in device pixels; both axes scale with dx.
struct ShapeBox {
  int x;
  int y;
  int w;
  int h;
  int penWidth;

  // What the shape may cover of the device: its box grown by the pen.
  QRectF covered() const {
    return QRectF(x, y, w, h).normalized().adjusted(-penWidth, -penWidth, penWidth, penWidth);
  }
};

ShapeBox shapeBox(double x, double y, double width, double height, double weight, int dx, int zoom,
                  int mmt, int mml) {
  return {ShapePixels(x, dx, zoom) - mml, ShapePixels(y, dx, zoom) - mmt,
          ShapeExtent(width, dx, zoom), ShapeExtent(height, dx, zoom),
          std::max(1, ShapePixels(weight, dx, zoom))};
}

}  // namespace

void DrawThickLine(DrawingSurface& canvas, int x, int y, int dxLen, int dyLen, int penWidth) {
  const SurfacePen& current = canvas.pen();
  canvas.setPen(SurfacePen{current.color, current.style, penWidth, true});
  canvas.moveTo(x, y);
  canvas.lineTo(x + dxLen, y + dyLen);
}

void Draw(const TKelLine& line, DrawingContext& context, DrawingSurface& canvas, int dx, int,
          int zoom, int mmt, int mml) {
  const ShapeBox b =
      shapeBox(line.x(), line.y(), line.width(), line.height(), line.weight(), dx, zoom, mmt, mml);
  const TKelPen& pen = line.pen();
  if (line.style().isEmpty()) {
    // A line paints about its length times its width.
    if (!context.mayPaint(b.covered(), std::hypot(double(b.w), double(b.h)) * b.penWidth)) return;
    canvas.setPen(SurfacePen{pen.color, pen.style, 1, false});
    DrawThickLine(canvas, b.x, b.y, b.w, b.h, b.penWidth);
    return;
  }
  if (!context.mayPaint(b.covered())) return;
  // The fill first with no outline; the outline, if any, as four lines with their own round caps.
  canvas.setPen(SurfacePen{pen.color, psClear, 1, false});
  canvas.setBrush(line.Brush());
  canvas.rectangle(b.x, b.y, b.x + b.w, b.y + b.h);
  canvas.setPen(SurfacePen{pen.color, pen.style, pen.width, false});
  if (line.weight() == 0) return;
  DrawThickLine(canvas, b.x, b.y, b.w, 0, b.penWidth);
  DrawThickLine(canvas, b.x + b.w, b.y, 0, b.h, b.penWidth);
  DrawThickLine(canvas, b.x + b.w, b.y + b.h, -b.w, 0, b.penWidth);
  DrawThickLine(canvas, b.x, b.y + b.h, 0, -b.h, b.penWidth);
}

void Draw(const TKelEllipse& ellipse, DrawingContext& context, DrawingSurface& canvas, int dx, int,
          int zoom, int mmt, int mml) {
  const ShapeBox b = shapeBox(ellipse.x(), ellipse.y(), ellipse.width(), ellipse.height(),
                              ellipse.weight(), dx, zoom, mmt, mml);
  if (!context.mayPaint(b.covered())) return;
  // No brush of its own: the interior takes whatever brush the canvas holds.
  canvas.setPen(SurfacePen{ellipse.pen().color, ellipse.pen().style, b.penWidth, true});
  canvas.ellipse(b.x, b.y, b.x + b.w, b.y + b.h);
}

}  // namespace keldoc
