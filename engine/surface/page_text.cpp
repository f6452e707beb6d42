/*
 * Reads text out of the page's flat character array and finds characters by position. A line is a
 * run of consecutive characters, so lineText is text over that run and plainText joins the lines.
 * charAt tests the exact cell, turned or not, while nearestChar measures to its upright bounding
 * box.
 */
#include "page_text.h"

#include <QLineF>
#include <QPolygonF>
#include <algorithm>
#include <limits>

namespace keldoc {

QRectF TextChar::bounds() const {
  return QPolygonF({quad[0], quad[1], quad[2], quad[3]}).boundingRect();
}

QString TextChar::text() const {
  QString result;
  appendTo(result);
  return result;
}

void TextChar::appendTo(QString& text) const {
  if (QChar::requiresSurrogates(code)) {
    text += QChar(QChar::highSurrogate(code));
    text += QChar(QChar::lowSurrogate(code));
  } else {
    text += QChar(char16_t(code));
  }
}

QString PageText::lineText(int line) const {
  const TextLine& l = lines[size_t(line)];
  return text(l.firstChar, l.firstChar + l.charCount);
}

// The range is clamped to the page, and an empty or reversed one gives an empty string.
QString PageText::text(int first, int last) const {
  first = std::max(first, 0);
  last = std::min(last, int(chars.size()));
  QString result;
  for (int i = first; i < last; ++i) {
    if (i > first && chars[size_t(i)].line != chars[size_t(i) - 1].line) result += u'\n';
    chars[size_t(i)].appendTo(result);
  }
  return result;
}

QString PageText::plainText() const {
  QString result;
  for (int line = 0; line < int(lines.size()); ++line) result += lineText(line) + u'\n';
  return result;
}

// Where cells overlap, the character with the lowest index wins.
int PageText::charAt(const QPointF& mm) const {
  for (size_t i = 0; i < chars.size(); ++i) {
    const auto& q = chars[i].quad;
    if (QPolygonF({q[0], q[1], q[2], q[3]}).containsPoint(mm, Qt::OddEvenFill)) return int(i);
  }
  return -1;
}

int PageText::nearestChar(const QPointF& mm) const {
  int nearest = -1;
  double best = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < chars.size(); ++i) {
    const QRectF box = chars[i].bounds();
    // How far outside the box the point lies along each axis: 0 within it.
    const double dx = std::max({box.left() - mm.x(), 0.0, mm.x() - box.right()});
    const double dy = std::max({box.top() - mm.y(), 0.0, mm.y() - box.bottom()});
    // Squared distance is enough for comparing: 3 mm beside and 4 mm above a box gives 25.
    const double distance = dx * dx + dy * dy;
    // The strict comparison keeps the earlier character on a tie.
    if (distance < best) {
      best = distance;
      nearest = int(i);
    }
  }
  return nearest;
}

}  // namespace keldoc
