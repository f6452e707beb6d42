#pragma once

#include <QString>
#include <QStringView>
#include <vector>

#include "page_text.h"

namespace keldoc {

// Characters [first, last) of a page, in its reading order.
struct TextRange {
  int first = 0;
  int last = 0;
  bool operator==(const TextRange&) const = default;
};

// How loosely find compares: always without regard to case; with widths and kana, full-width
// and half-width forms are one letter, and so are hiragana and katakana.
enum class TextFolding { Case, CaseWidthAndKana };

// Text as find compares it: case-folded, and with widths and kana, normalised (NFKC) and
// katakana as hiragana.
QString foldText(QStringView text, TextFolding folding);

// Every occurrence of needle on the page, in reading order, none overlapping. A match runs on
// from one line of a text box into the next, as the layout broke the text, but never from one
// box into another.
std::vector<TextRange> findInPage(const PageText& page, QStringView needle, TextFolding folding);

}  // namespace keldoc
