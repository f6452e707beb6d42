#include "text_search.h"

#include <array>

namespace keldoc {
namespace {

// Katakana as hiragana, the iteration marks included; widths are NFKC's work.
char16_t foldKana(char16_t unit) {
  if ((unit >= 0x30A1 && unit <= 0x30F6) || unit == 0x30FD || unit == 0x30FE)
    return char16_t(unit - 0x60);
  return unit;
}

// Whether a character joins the one before it when normalised: a combining mark, or a
// half-width voiced mark, which NFKC makes one.
bool joinsPrevious(QStringView character) {
  const QString normal = character.toString().normalized(QString::NormalizationForm_KC);
  return !normal.isEmpty() && normal.front().isMark();
}

}  // namespace

QString foldText(QStringView text, TextFolding folding) {
  QString folded = folding == TextFolding::CaseWidthAndKana
                       ? text.toString().normalized(QString::NormalizationForm_KC)
                       : text.toString();
  for (QChar& unit : folded) {
    if (folding == TextFolding::CaseWidthAndKana) unit = QChar(foldKana(unit.unicode()));
    unit = unit.toCaseFolded();
  }
  return folded;
}

std::vector<TextRange> findInPage(const PageText& page, QStringView needle, TextFolding folding) {
  std::vector<TextRange> matches;
  if (needle.isEmpty()) return matches;
  const QString wanted = foldText(needle, folding);
  // The page's characters, folded, with what lies between its lines, and for each code unit
  // the first and last character it comes from (-1 for what lies between). Folding may join
  // characters into one unit: a half-width kana and its voiced mark.
  std::vector<bool> startsBlock(page.lines.size(), false);
  for (const TextBlock& block : page.blocks) startsBlock[size_t(block.firstLine)] = true;
  QString haystack;
  std::vector<int> firstOf;
  std::vector<int> lastOf;
  const auto append = [&](const QString& text, int first, int last) {
    haystack += text;
    firstOf.insert(firstOf.end(), size_t(text.size()), first);
    lastOf.insert(lastOf.end(), size_t(text.size()), last);
  };
  const auto sameLine = [&page](size_t a, size_t b) {
    return page.chars[a].line == page.chars[b].line;
  };
  for (size_t i = 0; i < page.chars.size();) {
    if (i > 0 && !sameLine(i, i - 1)) {
      if (startsBlock[size_t(page.chars[i].line)])
        append(QStringLiteral("\n"), -1, -1);
      else if (page.chars[i - 1].code < 0x100 && page.chars[i].code < 0x100)
        // Inside a box, a line broken between two Latin characters was broken at a space the
        // layout left out; other lines broke between characters and join directly.
        append(QStringLiteral(" "), -1, -1);
    }
    QString cluster = page.chars[i].text();
    size_t end = i + 1;
    if (folding == TextFolding::CaseWidthAndKana) {
      for (; end < page.chars.size() && sameLine(end, i) && joinsPrevious(page.chars[end].text());
           ++end)
        page.chars[end].appendTo(cluster);
    }
    append(foldText(cluster, folding), int(i), int(end - 1));
    i = end;
  }
  for (qsizetype at = haystack.indexOf(wanted); at >= 0;
       at = haystack.indexOf(wanted, at + wanted.size())) {
    const int first = firstOf[size_t(at)];
    const int last = lastOf[size_t(at + wanted.size() - 1)];
    if (first < 0 || last < 0) continue;
    matches.push_back({first, last + 1});
  }
  return matches;
}

}  // namespace keldoc
