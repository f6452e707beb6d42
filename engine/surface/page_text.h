#pragma once

#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <array>
#include <vector>

namespace keldoc {

// One drawn character: its code point and its cell on the page in millimetres, from the
// layout's advance and the font's ascent and descent.
struct TextChar {
  char32_t code = 0;
  // Corners in the line's own direction: top-left, top-right, bottom-right, bottom-left.
  std::array<QPointF, 4> quad;
  int line = 0;  // index into PageText::lines
  QRectF bounds() const;
  QString text() const;
  // Appends the character's code units (one, or a surrogate pair).
  void appendTo(QString& text) const;
};

// A laid-out line: a run of characters drawn by one call, in one font and colour.
struct TextLine {
  int firstChar = 0;
  int charCount = 0;
  QString font;
  bool bold = false;
  bool italic = false;
  double size = 0;  // the em in millimetres
  QRgb color = 0;
  double angle = 0;  // degrees, counter-clockwise
};

// The lines of one text box, top to bottom.
struct TextBlock {
  int firstLine = 0;
  int lineCount = 0;
};

// The text a page draws: blocks in drawing order, characters numbered in reading order
// across the whole page.
struct PageText {
  std::vector<TextChar> chars;
  std::vector<TextLine> lines;
  std::vector<TextBlock> blocks;

  QString lineText(int line) const;
  // Characters [first, last) as plain text, a newline where one line ends and the next starts.
  QString text(int first, int last) const;
  // Every line followed by a newline.
  QString plainText() const;

  // The character whose cell holds the point (page millimetres); -1 for none.
  int charAt(const QPointF& mm) const;
  // The character whose cell lies nearest the point; -1 on a page without text.
  int nearestChar(const QPointF& mm) const;
};

}  // namespace keldoc
