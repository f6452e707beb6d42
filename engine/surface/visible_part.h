#pragma once

#include <QLineF>
#include <QRectF>
#include <optional>
#include <vector>

namespace keldoc {

// The part of a line inside area, the same line object when it lies wholly inside; nothing
// when it misses area.
std::optional<QLineF> LineWithin(const QLineF& line, const QRectF& area);

// A stretch of an ellipse's outline in Qt's parametric angles: radians counter-clockwise from
// three o'clock, where a QPainterPath ellipse starts.
struct EllipseArc {
  double start;
  double sweep;
};

// The stretches of the outline of the ellipse in `box` that pass through area, in order.
std::vector<EllipseArc> ArcsWithin(const QRectF& box, const QRectF& area);

}  // namespace keldoc
