#include "text_search.h"

#include <array>

namespace keldoc {
namespace {

// Half-width katakana and punctuation U+FF61 to U+FF9F as their full-width forms.
constexpr std::array<char16_t, 63> kHalfWidthKana = {
    u'。', u'「', u'」', u'、', u'・', u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ',
    u'ョ', u'ッ', u'ー', u'ア', u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ',
    u'サ', u'シ', u'ス', u'セ', u'ソ', u'タ', u'チ', u'ツ', u'テ', u'ト', u'ナ', u'ニ', u'ヌ',
    u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ', u'マ', u'ミ', u'ム', u'メ', u'モ', u'ヤ',
    u'ユ', u'ヨ', u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン', u'゛', u'゜'};

char16_t foldWidthAndKana(char16_t unit) {
  if (unit >= 0xFF01 && unit <= 0xFF5E) unit = char16_t(unit - 0xFEE0);  // full-width ASCII
  if (unit == 0x3000) unit = u' ';
  if (unit >= 0xFF61 && unit <= 0xFF9F) unit = kHalfWidthKana[size_t(unit - 0xFF61)];
  // Katakana to hiragana, the iteration marks included.
  if ((unit >= 0x30A1 && unit <= 0x30F6) || unit == 0x30FD || unit == 0x30FE)
    unit = char16_t(unit - 0x60);
  return unit;
}

}  // namespace

QString foldText(QStringView text, TextFolding folding) {
  QString folded(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    char16_t unit = text[i].unicode();
    if (folding == TextFolding::CaseWidthAndKana) unit = foldWidthAndKana(unit);
    folded[i] = QChar(unit).toCaseFolded();
  }
  return folded;
}

std::vector<TextRange> findInPage(const PageText& page, QStringView needle, TextFolding folding) {
  std::vector<TextRange> matches;
  if (needle.isEmpty()) return matches;
  const QString wanted = foldText(needle, folding);
  // The page's characters with what lies between its lines, and for each code unit its
  // character (-1 for what lies between).
  std::vector<bool> startsBlock(page.lines.size(), false);
  for (const TextBlock& block : page.blocks) startsBlock[size_t(block.firstLine)] = true;
  QString haystack;
  std::vector<int> owner;
  haystack.reserve(qsizetype(page.chars.size() + page.lines.size()));
  owner.reserve(size_t(haystack.capacity()));
  for (size_t i = 0; i < page.chars.size(); ++i) {
    if (i > 0 && page.chars[i].line != page.chars[i - 1].line) {
      if (startsBlock[size_t(page.chars[i].line)]) {
        haystack += u'\n';
        owner.push_back(-1);
      } else if (page.chars[i - 1].code < 0x100 && page.chars[i].code < 0x100) {
        // Inside a box, a line broken between two Latin characters was broken at a space the
        // layout left out; other lines broke between characters and join directly.
        haystack += u' ';
        owner.push_back(-1);
      }
    }
    const qsizetype before = haystack.size();
    page.chars[i].appendTo(haystack);
    owner.insert(owner.end(), size_t(haystack.size() - before), int(i));
  }
  haystack = foldText(haystack, folding);
  for (qsizetype at = haystack.indexOf(wanted); at >= 0;
       at = haystack.indexOf(wanted, at + wanted.size())) {
    const int first = owner[size_t(at)];
    const int last = owner[size_t(at + wanted.size() - 1)];
    // A needle that starts or ends inside a surrogate pair matches no whole character.
    if (first < 0 || last < 0) continue;
    matches.push_back({first, last + 1});
  }
  return matches;
}

}  // namespace keldoc
