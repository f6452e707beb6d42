#include "text_search.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "page_text.h"

namespace keldoc {
namespace {

// A page of text boxes, each of its lines, of one-unit characters 1 mm wide and 2 mm high, a
// line every 3 mm.
PageText pageOf(const QList<QStringList>& blocks) {
  PageText page;
  for (const QStringList& lines : blocks) {
    page.blocks.push_back(TextBlock{int(page.lines.size()), int(lines.size())});
    for (const QString& text : lines) {
      const int l = int(page.lines.size());
      TextLine line;
      line.firstChar = int(page.chars.size());
      line.charCount = int(text.size());
      page.lines.push_back(line);
      for (int i = 0; i < text.size(); ++i) {
        const double x = i, y = 3.0 * l;
        page.chars.push_back(
            TextChar{text[i].unicode(), {{{x, y}, {x + 1, y}, {x + 1, y + 2}, {x, y + 2}}}, l});
      }
    }
  }
  return page;
}

TEST(TextSearch, FindsEveryOccurrenceAsFoldingAllows) {
  const PageText page =
      pageOf({{"Total ＴＯＴＡＬ total"}, {"ﾃｷｽﾄ テキスト てきすと"}, {"ﾌﾟﾘﾝﾄ プリント"}});
  const struct {
    const char* needle;
    TextFolding folding;
    std::vector<TextRange> expected;
  } cases[] = {
      {"total", TextFolding::Case, {{0, 5}, {12, 17}}},
      {"total", TextFolding::CaseWidthAndKana, {{0, 5}, {6, 11}, {12, 17}}},
      {"テキスト", TextFolding::Case, {{22, 26}}},
      {"テキスト", TextFolding::CaseWidthAndKana, {{17, 21}, {22, 26}, {27, 31}}},
      // No match runs from one box into another.
      {"totalﾃ", TextFolding::CaseWidthAndKana, {}},
      {"total ﾃ", TextFolding::CaseWidthAndKana, {}},
      // A half-width kana and its separate voiced mark are one letter, matched whole.
      {"プリント", TextFolding::Case, {{37, 41}}},
      {"プリント", TextFolding::CaseWidthAndKana, {{31, 36}, {37, 41}}},
      {"ﾌﾟﾘ", TextFolding::CaseWidthAndKana, {{31, 34}, {37, 39}}},
      {"ﾘﾝﾄ", TextFolding::CaseWidthAndKana, {{33, 36}, {38, 41}}},
      {"ふ", TextFolding::CaseWidthAndKana, {}},
      {"", TextFolding::Case, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.needle);
    EXPECT_EQ(findInPage(page, QString::fromUtf8(c.needle), c.folding), c.expected);
  }
}

TEST(TextSearch, MatchesRunOnAcrossTheLinesOfABoxAsTheLayoutBrokeThem) {
  // Broken at a space left out between "in" and "every", and between two kanji.
  const PageText page = pageOf({{"Sales rose in", "every region;", "売上は北", "部で伸びた"}});
  EXPECT_EQ(findInPage(page, u"in every", TextFolding::Case), std::vector<TextRange>({{11, 18}}));
  EXPECT_EQ(findInPage(page, u"北部", TextFolding::Case), std::vector<TextRange>({{29, 31}}));
  EXPECT_EQ(findInPage(page, u"inevery", TextFolding::Case), std::vector<TextRange>());
}

TEST(TextSearch, SelectedTextJoinsLinesWithNewlines) {
  const PageText page = pageOf({{"first line", "second"}});
  EXPECT_EQ(page.text(6, 13), "line\nsec");
  EXPECT_EQ(page.charAt({6.5, 1}), 6);
  EXPECT_EQ(page.charAt({6.5, 2.5}), -1);
  // Beyond the end of the first line, nearest is its last character.
  EXPECT_EQ(page.nearestChar({30, 1}), 9);
  EXPECT_EQ(page.nearestChar({0.5, 40}), 10);
}

}  // namespace
}  // namespace keldoc
