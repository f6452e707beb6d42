#include <gtest/gtest.h>

#include <thread>

#include "gui_app.h"
#include "load_file.h"
#include "page_text_cache.h"
#include "test_drawing.h"
#include "test_support.h"

namespace keldoc {
namespace {

// A loaded book and the cache of its page texts, drawn with fixed Japanese settings.
struct LoadedText {
  explicit LoadedText(const QString& path) {
    ensureGuiApp();
    document = test::loadFile(path, regional);
    cache = std::make_unique<PageTextCache>(*document.book, regional, colors);
  }
  QStringList lines(int index) {
    return cache->page(index)->plainText().split(u'\n', Qt::SkipEmptyParts);
  }

  RegionalSettings regional = fixedJapaneseSettings();
  SystemColors colors;
  LoadResult document;
  std::unique_ptr<PageTextCache> cache;
};

// One page with the given objects on A4 portrait.
QString onePage(const QString& objects) {
  return QStringLiteral("<keldoc papersize=\"9\" orientation=\"1\"><page>%1</page></keldoc>")
      .arg(objects);
}

TEST(PageText, WelcomeDocumentAsLaidOut) {
  LoadedText welcome(QStringLiteral(KELDOC_SOURCE_DIR "/examples/welcome.keldoc"));
  const QStringList first = welcome.lines(0);
  // The chrome frame's header and footer come first, placeholders substituted.
  EXPECT_EQ(first.mid(0, 3), QStringList({"KelDoc サンプル文書　令和6年2月29日(木)",
                                          "1 / 3 ページ　—　page 1 of 3", "KelDoc へようこそ"}));
  // Wrapped where the layout wraps; a box aligned to the middle or the bottom reads top down.
  EXPECT_TRUE(
      first.contains("この文書は KelDoc が描けるものを一通り示します。文字は同じ位置で折り"
                     "返されるので、画面でも印刷でも行"));
  EXPECT_TRUE(first.contains("the device."));
  const qsizetype wrapped = first.indexOf("Wrapped text sits at the bottom of its");
  ASSERT_GE(wrapped, 0);
  EXPECT_EQ(first.value(wrapped + 1), "box when valign is bottom.");
  // A clipped line keeps only what its box shows; "&" marks and "&&" shows one.
  EXPECT_TRUE(first.contains("s on one line and is cut at the box"));
  EXPECT_TRUE(first.contains("Underlined first letter, & one ampersand"));
  EXPECT_TRUE(first.contains("Today: 2024/02/29 13:05 (木曜日)"));
  EXPECT_TRUE(first.contains("縦に 90°"));
  // The stamp frame, drawn twice through another frame, with the drawing page's number.
  EXPECT_EQ(first.mid(first.size() - 2), QStringList({"検印 1", "検印 1"}));
  EXPECT_EQ(welcome.lines(2).count("検印 3"), 3);
}

// The cells of each character of a page's only line, in millimetres.
std::vector<QRectF> cells(const PageText& text) {
  std::vector<QRectF> result;
  for (const TextChar& c : text.chars) result.push_back(c.bounds());
  return result;
}

class PageTextBoxes : public ::testing::Test {
 protected:
  std::shared_ptr<const PageText> capture(const QString& objects) {
    loaded = std::make_unique<LoadedText>(dir.write("page.keldoc", onePage(objects)));
    return loaded->cache->page(0);
  }
  test::DocumentDir dir;
  std::unique_ptr<LoadedText> loaded;
};

// IPAGothic is fixed-width: half-width characters advance half an em. At 12 points an em is
// 4.2333 mm; the box's edges are where the layout rounds them, within 0.03 mm of the document's.
constexpr double kEm = 12 * 25.4 / 72;
constexpr double kHalfEm = kEm / 2;
// IPAGothic's ascent and descent together, in ems.
constexpr double kCellEms = 1.0757;

TEST_F(PageTextBoxes, FixedWidthCharactersAtTheirMillimetres) {
  const auto text = capture(
      "<text x=\"20\" y=\"30\" width=\"100\" height=\"10\" size=\"12\" font=\"IPAGothic\" "
      "clip=\"1\">ABCD</text>");
  ASSERT_EQ(text->chars.size(), 4u);
  const TextLine& line = text->lines.front();
  EXPECT_EQ(line.font, "IPAGothic");
  EXPECT_NEAR(line.size, 2 * kHalfEm, 0.03);
  EXPECT_EQ(line.angle, 0);
  const std::vector<QRectF> boxes = cells(*text);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(text->chars[size_t(i)].code, char32_t(U'A' + i));
    EXPECT_NEAR(boxes[size_t(i)].left(), 20 + i * kHalfEm, 0.1);
    EXPECT_NEAR(boxes[size_t(i)].width(), kHalfEm, 0.1);
    EXPECT_NEAR(boxes[size_t(i)].top(), 30, 0.1);
    EXPECT_NEAR(boxes[size_t(i)].height(), kEm * kCellEms, 0.1);
  }
}

TEST_F(PageTextBoxes, RotatedCharactersRunUpThePage) {
  const auto text = capture(
      "<text x=\"50\" y=\"100\" size=\"12\" font=\"IPAGothic\" orientation=\"90\">ABC</text>");
  ASSERT_EQ(text->chars.size(), 3u);
  EXPECT_EQ(text->lines.front().angle, 90);
  // A turned line's size is its cell: 12 points of ascent and descent, a smaller em.
  const double advance = kHalfEm / kCellEms;
  const std::vector<QRectF> boxes = cells(*text);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TextChar& c = text->chars[size_t(i)];
    // Turned a quarter: the top edge runs up the page, the cell's height lies across it.
    EXPECT_NEAR(c.quad[1].x() - c.quad[0].x(), 0, 0.01);
    EXPECT_NEAR(c.quad[0].y() - c.quad[1].y(), advance, 0.1);
    EXPECT_NEAR(boxes[size_t(i)].width(), kEm, 0.1);
    EXPECT_NEAR(boxes[size_t(i)].bottom(), 100 - i * advance, 0.1);
    EXPECT_NEAR(boxes[size_t(i)].left(), 50, 0.1);
  }
}

TEST_F(PageTextBoxes, ClippedCharactersAreNotReported) {
  // A 10 mm box shows A to E (E's middle lies at 29.55 mm); of a wrapped box, the lines below
  // its bottom; and on the sheet's edge (210 mm), the characters whose middles lie on it.
  const auto text = capture(
      "<text x=\"20\" y=\"30\" width=\"10\" height=\"10\" size=\"12\" font=\"IPAGothic\" "
      "clip=\"1\">ABCDEFGHIJ</text>"
      "<text x=\"20\" y=\"50\" width=\"10\" height=\"6\" size=\"12\" font=\"IPAGothic\" "
      "wrap=\"1\">ABCD EFGH IJKL</text>"
      "<text x=\"205\" y=\"70\" size=\"12\" font=\"IPAGothic\">ABCDEFGH</text>");
  EXPECT_EQ(text->plainText(), "ABCDE\nABCD\nAB\n");
}

TEST(PageTextCacheLimit, PagesUsedLongestAgoAreCapturedAgain) {
  test::DocumentDir dir;
  LoadedText loaded(dir.write(
      "pages.keldoc",
      QStringLiteral("<keldoc papersize=\"9\"><page><text size=\"10\">page 1</text></page>"
                     "<page><text size=\"10\">page 2</text></page></keldoc>")));
  // Room for one page of six characters.
  PageTextCache cache(*loaded.document.book, loaded.regional, loaded.colors, kPaperTextScale, 10);
  const auto first = cache.page(0);
  EXPECT_EQ(cache.page(0), first);
  EXPECT_EQ(cache.page(1)->plainText(), "page 2\n");
  const auto again = cache.page(0);
  EXPECT_NE(again, first);
  EXPECT_EQ(again->plainText(), first->plainText());
}

TEST(PageTextCacheThreads, PagesCapturedOnceFromAnyThread) {
  test::DocumentDir dir;
  QString pages;
  for (int n = 1; n <= 8; ++n)
    pages +=
        QStringLiteral("<page><text x=\"10\" y=\"10\" size=\"10\">page %1</text></page>").arg(n);
  LoadedText loaded(dir.write("pages.keldoc", "<keldoc papersize=\"9\">" + pages + "</keldoc>"));
  std::vector<std::thread> threads;
  std::vector<std::shared_ptr<const PageText>> seen(16);
  for (int t = 0; t < 16; ++t)
    threads.emplace_back([&, t] { seen[size_t(t)] = loaded.cache->page(t % 8); });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 16; ++t) {
    EXPECT_EQ(seen[size_t(t)]->plainText(), QStringLiteral("page %1\n").arg(t % 8 + 1));
    EXPECT_EQ(seen[size_t(t)], loaded.cache->page(t % 8));
  }
}

}  // namespace
}  // namespace keldoc
