// Line breaking and box drawing reproduced by hand with fixed reference widths:
// a code unit below U+0100 is 2048 units wide, any other 4096. A 12-point font
// (240 twips) at 96 dpi makes them 8 and 16 pixels.
#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>
#include <limits>

#include "recording_surface.h"
#include "text_layout.h"

namespace keldoc {
namespace {

constexpr int kDpi = 96;
constexpr double kFontTwips = 240;

// Box width in twips for a width in pixels at kDpi.
double boxTwips(double pixels) { return pixels * 1440 / kDpi; }

struct LineCase {
  const char* name;
  QString text;
  double boxPixels;
  TLayoutOptions options;
  int count;
  TDXArray dx;
  QString rest;
  int offset;
};

class LayoutLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LayoutLineTest, BreaksAndAdvances) {
  const LineCase& c = GetParam();
  FixedWidthMeasurer measurer;
  measurer.setWidth(u'i', 640);  // 2.5 pixels: positions fall on halves
  const LaidOutLine line = LayoutLine(c.text, measurer, SurfaceFont{}, kDpi, kFontTwips,
                                      boxTwips(c.boxPixels), c.options);
  EXPECT_EQ(line.count, c.count);
  EXPECT_EQ(line.dx, c.dx);
  EXPECT_EQ(line.rest.toString(), c.rest);
  EXPECT_EQ(line.offset, c.offset);
}

const QString kJapanese = QStringLiteral("あいうえお");
// U+20BB7, a character outside the Basic Multilingual Plane.
const QString kPair = QString::fromUcs4(U"\U00020BB7");

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutLineTest,
    ::testing::Values(
        LineCase{"Empty", "", 100, 0, 0, {}, "", 0},
        LineCase{"Fits", "abc", 100, 0, 3, {8, 8, 8}, "", 0},
        LineCase{
            "TrailingSpacesStayWhenItFits", "ab  ", 100, loAlignRight, 4, {8, 8, 8, 8}, "", 68},
        // Room for all but the last letter: the two spaces are consumed, not drawn.
        LineCase{"BreakAtSpaces", "abc  def", 56, 0, 3, {8, 8, 8}, "def", 0},
        LineCase{"JapaneseBreaksAfterLastThatFits", kJapanese, 40, 0, 2, {16, 16}, "うえお", 0},
        LineCase{"WordWithoutBreakIsCut", "abcdefgh", 20, 0, 2, {8, 8}, "cdefgh", 0},
        LineCase{"FirstCharacterWiderThanBox", "あa", 10, 0, 1, {0}, "a", 0},
        LineCase{"SpacesNeverFill", "      ", 10, 0, 6, {8, 8, 8, 8, 8, 8}, "", 0},
        LineCase{"LeadingSpacesStay", "  ab cd", 40, 0, 4, {8, 8, 8, 8}, "cd", 0},
        LineCase{"LeadingSpacesAreNoBreak", "   abcdef", 40, 0, 5, {8, 8, 8, 8, 8}, "cdef", 0},
        LineCase{"BreakAfterWideBeforeLatin", "aあbc", 36, 0, 2, {8, 16}, "bc", 0},
        LineCase{"CentreSevenNarrower", "abc", 31, loAlignCenter, 3, {8, 8, 8}, "", 3},
        LineCase{"RightSevenNarrower", "abc", 31, loAlignRight, 3, {8, 8, 8}, "", 7},
        LineCase{
            "CentreWinsOverRight", "abc", 31, loAlignRight | loAlignCenter, 3, {8, 8, 8}, "", 3},
        LineCase{"AdvancesRoundHalvesToEven", "iiii", 100, 0, 4, {2, 3, 2, 3}, "", 0},
        LineCase{"OffsetRoundsHalfToEven", "i", 5, loAlignRight, 1, {2}, "", 2},
        // あ and the high half fit, the low half does not: the pair moves on whole.
        LineCase{"PairStaysTogether", "あ" + kPair, 40, 0, 1, {16}, kPair, 0},
        LineCase{"PairWiderThanBox", kPair + "a", 10, 0, 2, {0, 0}, "a", 0},
        LineCase{"PairAfterBreak", "あい" + kPair, 40, 0, 2, {16, 16}, kPair, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutLine, RoundsEachPositionOnceAlongTheLine) {
  // 11 points: 2048 units are 7.33 pixels, so the advances alternate.
  FixedWidthMeasurer measurer;
  const LaidOutLine line = LayoutLine(u"abcdef", measurer, SurfaceFont{}, kDpi, 220, 1e6, 0);
  EXPECT_EQ(line.dx, (TDXArray{7, 8, 7, 7, 8, 7}));
}

TEST(LayoutLine, OverhangIsTakenOffEveryUnit) {
  class Overhanging : public FixedWidthMeasurer {
    int referenceOverhang(const SurfaceFont&) override { return 1024; }
  } measurer;
  const LaidOutLine line = LayoutLine(u"ab", measurer, SurfaceFont{}, kDpi, kFontTwips, 1e6, 0);
  EXPECT_EQ(line.dx, (TDXArray{4, 4}));
}

// Sizes of 0, infinite or no number and huge boxes must neither crash nor
// stall: every call consumes at least one code unit.
TEST(LayoutLine, DegenerateSizesStillConsume) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double sizes[][2] = {{0, 0},    {0, 100},   {0, -100},   {nan, 100},      {240, nan},
                             {inf, 10}, {1e300, 1}, {240, -inf}, {-1e300, 1e300}, {1e-300, 1e300}};
  FixedWidthMeasurer measurer;
  for (const auto& [fontTwips, box] : sizes) {
    for (TLayoutOptions options : {0, int(loAlignRight), int(loAlignCenter)}) {
      const QString text = QStringLiteral("ab cdあい");
      const LaidOutLine line =
          LayoutLine(text, measurer, SurfaceFont{}, kDpi, fontTwips, box, TLayoutOptions(options));
      EXPECT_GE(line.count, 1) << fontTwips << " " << box;
      EXPECT_LT(line.rest.size(), text.size()) << fontTwips << " " << box;
      EXPECT_EQ(line.dx.size(), size_t(line.count));
    }
  }
}

TEST(TextUtils, CharacterClasses) {
  struct {
    char16_t unit;
    bool space, breaks;
  } const cases[] = {{u' ', true, true},        {u'\u3000', true, true}, {u'\t', false, false},
                     {u'\u00A0', false, false}, {u'a', false, false},    {u'\u00FF', false, false},
                     {u'\u0100', false, true},  {u'あ', false, true},    {u'\xD842', false, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsSpaceChar(c.unit), c.space) << int(c.unit);
    EXPECT_EQ(IsBreakChar(c.unit), c.breaks) << int(c.unit);
  }
}

// A recording canvas with the 12-point font at 96 pixels per inch: lines are
// 16 pixels high.
class BoxTest : public ::testing::Test {
 protected:
  BoxTest() {
    canvas.setFont(font(-16));
    canvas.clear();
  }
  static SurfaceFont font(int height) {
    SurfaceFont f;
    f.height = height;
    return f;
  }
  QStringList texts() const { return canvas.calls().filter(QStringLiteral("text ")); }
  RecordingSurface canvas{kDpi};
};

TEST_F(BoxTest, WrappedBoxBreaksAtSpaces) {
  DrawWrappedText(u"abc  def", canvas, 100, 56, kDpi, 10, 20, "", "");
  EXPECT_EQ(texts(), QStringList({"text 10,20 clip=(10,20,66,120) \"abc\" dx=8,8,8",
                                  "text 10,36 clip=(10,20,66,120) \"def\" dx=8,8,8"}));
}

TEST_F(BoxTest, WrappedBoxGivesBlankParagraphsALine) {
  // CR LF, CR and LF all end a paragraph; the final break adds no line and a NUL ends the text.
  DrawWrappedText(QStringLiteral("ab\r\n\rcd\n\nef\n") + QChar(0) + QStringLiteral("gh"), canvas,
                  200, 100, kDpi, 0, 0, "", "bottom");
  EXPECT_EQ(texts(), QStringList({"text 0,184 clip=(0,0,100,200) \"ef\" dx=8,8",
                                  "text 0,152 clip=(0,0,100,200) \"cd\" dx=8,8",
                                  "text 0,120 clip=(0,0,100,200) \"ab\" dx=8,8"}));
}

TEST_F(BoxTest, WrappedAlignmentUsesLayoutOffset) {
  DrawWrappedText(u"abc", canvas, 50, 31, kDpi, 100, 0, "center", "");
  DrawWrappedText(u"abc", canvas, 50, 31, kDpi, 100, 0, "right", "");
  DrawWrappedText(u"abc", canvas, 50, 31, kDpi, 100, 0, "Right", "");
  EXPECT_EQ(texts(), QStringList({"text 103,0 clip=(100,0,131,50) \"abc\" dx=8,8,8",
                                  "text 107,0 clip=(100,0,131,50) \"abc\" dx=8,8,8",
                                  "text 100,0 clip=(100,0,131,50) \"abc\" dx=8,8,8"}));
}

TEST_F(BoxTest, ClippedBoxCentresOnTheBox) {
  // 3 pixels narrower (centre offset 1), 7 narrower (3) and 7 wider (-4) than the box.
  DrawClippedText(u"abc", canvas, 50, 27, kDpi, 100, 0, "center", "");
  DrawClippedText(u"abc", canvas, 50, 31, kDpi, 100, 0, "center", "");
  DrawClippedText(u"abc", canvas, 50, 17, kDpi, 100, 0, "center", "");
  DrawClippedText(u"abc", canvas, 50, 17, kDpi, 100, 0, "right", "");
  EXPECT_EQ(texts(), QStringList({"text 101,0 clip=(100,0,127,50) \"abc\" dx=8,8,8",
                                  "text 103,0 clip=(100,0,131,50) \"abc\" dx=8,8,8",
                                  "text 96,0 clip=(100,0,117,50) \"abc\" dx=8,8,8",
                                  "text 93,0 clip=(100,0,117,50) \"abc\" dx=8,8,8"}));
}

TEST_F(BoxTest, ClippedBoxKeepsParagraphsOnOneLine) {
  DrawClippedText(u"abc def\nghi", canvas, 50, 10, kDpi, 0, 0, "", "");
  EXPECT_EQ(texts(), QStringList({"text 0,0 clip=(0,0,10,50) \"abc def\" dx=8,8,8,8,8,8,8",
                                  "text 0,16 clip=(0,0,10,50) \"ghi\" dx=8,8,8"}));
}

TEST_F(BoxTest, ClippedBoxCutsOnlyTenThousandPixelsBeyondTheBox) {
  // 1600 pixels a letter: 6 fit into 100 + 10000.00001 pixels, the rest is never drawn.
  canvas.fixedMeasurer().setWidth(u'x', 409600);
  DrawClippedText(u"xxxxxxxxxx", canvas, 50, 100, kDpi, 0, 0, "", "");
  EXPECT_EQ(
      texts(),
      QStringList({"text 0,0 clip=(0,0,100,50) \"xxxxxx\" dx=1600,1600,1600,1600,1600,1600"}));
}

TEST_F(BoxTest, FontSizeComesFromWholePoints) {
  // 14 pixels at 96 dpi are 10.5 points, which round away from zero to 11.
  canvas.setFont(font(-14));
  canvas.clear();
  DrawClippedText(u"abc", canvas, 50, 100, kDpi, 0, 0, "", "");
  EXPECT_EQ(texts(), QStringList({"text 0,0 clip=(0,0,100,50) \"abc\" dx=7,8,7"}));
}

TEST_F(BoxTest, MissingWidthOrHeightShowsNothing) {
  for (auto draw : {DrawClippedText, DrawWrappedText}) {
    draw(u"abc", canvas, -1, 100, kDpi, 0, 0, "", "");
    draw(u"abc", canvas, 100, -1, kDpi, 0, 0, "", "");
    draw(u"abc", canvas, -1, -1, kDpi, 0, 0, "", "middle");
  }
  EXPECT_EQ(texts(), QStringList());
}

TEST_F(BoxTest, FirstCharacterWiderThanWrappedBoxEndsOnItsOwnLine) {
  DrawWrappedText(u"あい", canvas, 100, 10, kDpi, 0, 0, "", "");
  EXPECT_EQ(texts(), QStringList({"text 0,0 clip=(0,0,10,100) \"あ\" dx=0",
                                  "text 0,16 clip=(0,0,10,100) \"い\" dx=0"}));
}

TEST_F(BoxTest, DegenerateFontsEndTheWrappedBox) {
  for (int height : {0, 1, -1, 1000000000, -1000000000}) {
    canvas.setFont(font(height));
    canvas.clear();
    DrawWrappedText(u"abc def あいう", canvas, 100, 50, kDpi, 0, 0, "center", "middle");
    EXPECT_LE(texts().size(), 11) << height;
  }
}

struct PlacementCase {
  const char* name;
  QString valign;
  QString text;
  QStringList drawn;  // "line@y" in drawing order
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

// Lines 15 pixels high (an odd height) in a box 100 pixels high at top 0.
TEST_P(PlacementTest, OrderAndTop) {
  const PlacementCase& c = GetParam();
  for (auto draw : {DrawClippedText, DrawWrappedText}) {
    RecordingSurface canvas(kDpi);
    SurfaceFont font;
    font.height = -15;
    canvas.setFont(font);
    draw(c.text, canvas, 100, 200, kDpi, 0, 0, "", c.valign);
    QStringList drawn;
    for (const QString& call : canvas.calls().filter("text ")) {
      const int comma = call.indexOf(','), space = call.indexOf(' ', comma);
      drawn << call.section('"', 1, 1) + "@" + call.mid(comma + 1, space - comma - 1);
    }
    EXPECT_EQ(drawn, c.drawn);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementTest,
    ::testing::Values(
        PlacementCase{"Top", "", "a\nb", {"a@0", "b@15"}},
        PlacementCase{"UnknownWordIsTop", "Middle", "a\nb", {"a@0", "b@15"}},
        PlacementCase{"Bottom", "bottom", "a\nb\nc", {"c@85", "b@70", "a@55"}},
        PlacementCase{"MiddleEven", "middle", "a\nb\nc\nd", {"b@35", "a@20", "c@50", "d@65"}},
        // The line below the middle one starts 7 below the centre, one pixel above an even pitch.
        PlacementCase{"MiddleOdd", "middle", "a\nb\nc", {"b@43", "a@28", "c@57"}},
        PlacementCase{"MiddleOne", "middle", "a", {"a@43"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keldoc
