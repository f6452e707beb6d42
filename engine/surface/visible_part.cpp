#include "visible_part.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace keldoc {
namespace {

constexpr double kTurn = 2 * std::numbers::pi;

QPointF pointAt(const QRectF& box, double angle) {
  return {box.center().x() + box.width() / 2 * std::cos(angle),
          box.center().y() - box.height() / 2 * std::sin(angle)};
}

// Angles in [0, 2 pi) where the outline meets the vertical line x or the horizontal line y.
void addCrossings(const QRectF& box, double x, double y, std::vector<double>& angles) {
  const auto add = [&](double angle) { angles.push_back(angle < 0 ? angle + kTurn : angle); };
  const double u = (x - box.center().x()) / (box.width() / 2);
  if (std::abs(u) <= 1) {
    add(std::acos(u));
    add(-std::acos(u));
  }
  const double v = (box.center().y() - y) / (box.height() / 2);
  if (std::abs(v) <= 1) {
    add(std::asin(v));
    add(std::numbers::pi - std::asin(v));
  }
}

}  // namespace

std::optional<QLineF> LineWithin(const QLineF& line, const QRectF& area) {
  // Liang and Barsky: the line is p1 + t (p2 - p1), 0 <= t <= 1, cut at each side of area.
  double from = 0, to = 1;
  const double step[4] = {-line.dx(), line.dx(), -line.dy(), line.dy()};
  const double room[4] = {line.x1() - area.left(), area.right() - line.x1(), line.y1() - area.top(),
                          area.bottom() - line.y1()};
  for (int side = 0; side < 4; ++side) {
    if (step[side] == 0) {
      if (room[side] < 0) return std::nullopt;
      continue;
    }
    const double t = room[side] / step[side];
    if (step[side] < 0)
      from = std::max(from, t);
    else
      to = std::min(to, t);
  }
  if (from > to) return std::nullopt;
  if (from == 0 && to == 1) return line;
  return QLineF(line.pointAt(from), line.pointAt(to));
}

std::vector<EllipseArc> ArcsWithin(const QRectF& box, const QRectF& area) {
  std::vector<double> angles = {0, kTurn};
  addCrossings(box, area.left(), area.top(), angles);
  addCrossings(box, area.right(), area.bottom(), angles);
  std::sort(angles.begin(), angles.end());
  std::vector<EllipseArc> arcs;
  double joined = -1;
  for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
    const double start = angles[i], end = angles[i + 1];
    if (end <= start || !area.contains(pointAt(box, (start + end) / 2))) continue;
    // Neighbouring stretches, split only where the outline touched a side, become one.
    if (joined == start)
      arcs.back().sweep = end - arcs.back().start;
    else
      arcs.push_back({start, end - start});
    joined = end;
  }
  return arcs;
}

}  // namespace keldoc
