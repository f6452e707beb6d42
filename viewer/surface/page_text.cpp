/*
 * Turns a page's characters and lines back into strings, and a character's four corners into an
 * upright box.
 */
#include "page_text.h"

#include <QPolygonF>
#include <algorithm>

namespace keldoc {

QRectF TextChar::bounds() const {
  return QPolygonF({quad[0], quad[1], quad[2], quad[3]}).boundingRect();
}

QString PageText::lineText(int line) const {
  const TextLine& l = lines[size_t(line)];
  return text(l.firstChar, l.firstChar + l.charCount);
}

// Covers first up to but not including last, clamped to the stored characters; a newline goes
// between neighbours on different lines.
QString PageText::text(int first, int last) const {
  first = std::max(first, 0);
  last = std::min(last, int(chars.size()));
  QString result;
  for (int i = first; i < last; ++i) {
    if (i > first && chars[size_t(i)].line != chars[size_t(i) - 1].line) result += u'\n';
    result += chars[size_t(i)].text;
  }
  return result;
}

// Every line, the last included, ends in a newline.
QString PageText::plainText() const {
  QString result;
  for (int line = 0; line < int(lines.size()); ++line) result += lineText(line) + u'\n';
  return result;
}

}  // namespace keldoc
