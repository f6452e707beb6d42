/*
 * Checks how text objects reach the canvas: box rounding, font height, placeholders, alignment,
 * rotation, and clipping or wrapping. Texts are added to the third of five numbered pages, so the
 * current page number and the page count differ. The fixture's draw starts a page in the context,
 * then draws a single object and returns the call log. Tests that need a whole page, or a canvas
 * prepared beforehand, build their own surface and context.
 */
#include <gtest/gtest.h>

#include "kel_book.h"
#include "kel_references.h"
#include "kel_shapes.h"
#include "kel_text.h"
#include "object_drawing.h"
#include "recording_surface.h"
#include "regional_settings.h"
#include "test_drawing.h"

namespace keldoc {
namespace {

// The default width and height of -1 stand for no size given; such a value is used as -1 pixel and
// is not scaled.
TKelText* addText(TKelPage& page, const QString& st, double x = 0, double y = 0, double width = -1,
                  double height = -1) {
  auto text = std::make_unique<TKelText>(&page);
  text->setSt(st);
  text->setX(x);
  text->setY(y);
  text->setWidth(width);
  text->setHeight(height);
  return static_cast<TKelText*>(page.add(std::move(text)));
}

// Five numbered pages; returns the third.
TKelPage& addFivePages(TKelBook& book) {
  // The numbers start at 1 while page() counts from 0, so page(2) is the page numbered 3.
  for (int n = 1; n <= 5; ++n) book.addPage()->setPageNum(n);
  return *book.page(2);
}

class TextObject : public ::testing::Test {
 protected:
  // The object drawn as part of the page that holds it.
  QStringList draw(const TVKelDocC& object, int dx = 96, int zoom = 100, int fontPpi = 96,
                   int mmt = 0, int mml = 0) {
    TestContext test(book, settings());
    // The number comes from the page that holds the object, so {page} resolves as it would when
    // that page is drawn.
    test.context.startPage(1, object.parent()->PageNum(), QRectF());
    RecordingSurface canvas(fontPpi);
    DrawObject(object, test.context, canvas, dx, 999, zoom, mmt, mml);  // text ignores dy
    return canvas.calls();
  }

  // Takes what lies between the first two double quotes of the first drawtext call, so a text that
  // itself holds a double quote would be cut short. No such call gives an empty string.
  QString drawnText(const TVKelDocC& object) {
    const QStringList lines = draw(object).filter("drawtext ");
    return lines.isEmpty() ? QString() : lines.first().section(u'"', 1, 1);
  }

  static RegionalSettings settings() {
    RegionalSettings settings = RegionalSettings::japanese();
    // A fixed clock makes date placeholders give the same result on any day.
    settings.now = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); };
    return settings;
  }

  // Must come before third, whose initialiser adds the pages to this book.
  TKelBook book;
  TKelPage& third = addFivePages(book);
};

TEST_F(TextObject, BoxRoundsUpPlusOnePixelWhereShapesRound) {
  // At 254 dpi a millimetre is 10 pixels, so halves are exact.
  struct Case {
    double x, y, width, height;
    int mmt, mml;
    QString textRect, shapeRect;
  } cases[] = {
      {1, 2, 3, 4, 0, 0, "(11,21,41,61)", "rectangle 10,20,40,60"},
      {0.25, 0.75, 0.25, 0.75, 0, 0, "(4,9,7,17)", "rectangle 2,8,4,16"},
      {1.01, 0.99, 3, 4, 7, 5, "(7,4,37,44)", "rectangle 5,3,35,43"},
      {1, 2, -1, -1, 0, 0, "(11,21,10,20)", "rectangle 10,20,9,19"},
  };
  // Text positions round up and gain one pixel, and sizes round up; shapes round halves to even.
  // For x 0.25 mm, 2.5 pixels become 3 + 1 = 4 for text but 2 for the rectangle. A width of 0.25
  // mm then ends the text box at 4 + 3 = 7 and the rectangle at 2 + 2 = 4.
  for (const Case& c : cases) {
    TKelText* text = addText(third, "x", c.x, c.y, c.width, c.height);
    auto rect = std::make_unique<TKelLine>(&third);
    rect->setStyle("B");
    rect->setX(c.x);
    rect->setY(c.y);
    rect->setWidth(c.width);
    rect->setHeight(c.height);
    EXPECT_EQ(draw(*text, 254, 100, 96, c.mmt, c.mml).filter("drawtext").value(0),
              "drawtext \"x\" rect=" + c.textRect + " format=288")
        << c.x << "," << c.y;
    EXPECT_EQ(draw(*rect, 254, 100, 96, c.mmt, c.mml).filter("rectangle").value(0), c.shapeRect);
  }
}

TEST_F(TextObject, FontHeightFollowsTheCanvasResolutionAndZoom) {
  struct Case {
    int points, fontPpi, zoom;
    int height;
  } cases[] = {
      {10, 96, 100, -13},                       // 13.33
      {10, 96, 150, -20},                       // 19.5, halves away from zero
      {10, 96, 50, -7},                         // 6.5
      {9, 96, 150, -18},  {10, 600, 100, -83},  // a printer's own pixels
      {-5, 96, 100, 7},                         // a negative size is a cell height
  };
  // Points become whole pixels before the zoom applies: 10 pt at 96 per inch is 13, and 150 % of
  // that is 19.5, so 20. The resolution is the canvas's own; dx stays 96 even where the canvas has
  // 600.
  for (const Case& c : cases) {
    TKelText* text = addText(third, "x");
    text->font().size = c.points;
    text->font().bold = true;
    EXPECT_EQ(
        draw(*text, 96, c.zoom, c.fontPpi).first(),
        QString("font ＭＳ Ｐゴシック height=%1 bold color=000000 escapement=0").arg(c.height))
        << c.points << " pt at " << c.zoom << " %";
  }
}

// A brace written as [[{]] comes out as a plain brace and does not start a placeholder.
// Placeholder names ignore case, and a date with an empty format is left as written.
TEST_F(TextObject, PlaceholdersOnTheThirdOfFivePages) {
  struct Case {
    QString st, drawn;
  } cases[] = {
      {"{page}/{pages}", "3/5"},
      {"[[{]]page[[}]] {pages}{page}s", "{page} 53s"},
      {"{date(yyyy)} {DATE(yyyy)} {date()}", "2024 2024 {date()}"},
      {"[[{]]date(yyyy)[[}]]", "{date(yyyy)}"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(drawnText(*addText(third, c.st)), c.drawn) << c.st.toStdString();
}

// The number must come from the page being drawn, not from the frame that holds the text.
// DrawBookPage is used because the fixture's draw would start the page with the number of the
// text's own parent, the inner frame.
TEST_F(TextObject, PageNumberInsideAFrameReachedThroughAnotherFrame) {
  TKelPage* outer = book.addFrame();
  outer->setName("outer");
  TKelPage* inner = book.addFrame();
  inner->setName("inner");
  addText(*inner, "{page}/{pages}");
  auto toInner = std::make_unique<TKelDrawFrame>(outer);
  toInner->setName("inner");
  outer->add(std::move(toInner));
  auto toOuter = std::make_unique<TKelDrawFrame>(&third);
  toOuter->setName("outer");
  third.add(std::move(toOuter));
  RecordingSurface canvas;
  TestContext test(book);
  DrawBookPage(2, test.context, canvas, 96, 96, 100, 0, 0);
  EXPECT_EQ(canvas.calls().filter("drawtext").value(0).section(u'"', 1, 1), "3/5");
}

// The box is 10 by 5 mm at 96 dpi: 37.8 and 18.9 pixels round up to 38 and 19, and starting from 1
// it ends at (39,20). Alignment shows only in the format: right with bottom adds 10 to 288, center
// with middle adds 5. "Center" is not recognised, as the compare heeds case.
TEST_F(TextObject, PlainLineAlignsWithFlagsAndRotatedLineLosesItsBreaks) {
  TKelText* text = addText(third, "a\r\nb&c", 0, 0, 10, 5);
  struct Case {
    QString align, valign;
    int orientation;
    QStringList calls;
  } cases[] = {
      {"",
       "",
       0,
       {"font ＭＳ Ｐゴシック height=-13 color=000000 escapement=0", "brush color=ffffff style=1",
        "drawtext \"a\r\nb&c\" rect=(1,1,39,20) format=288"}},
      {"right", "bottom", 0, {"drawtext \"a\r\nb&c\" rect=(1,1,39,20) format=298"}},
      {"center", "middle", 0, {"drawtext \"a\r\nb&c\" rect=(1,1,39,20) format=293"}},
      {"Center", "top", 0, {"drawtext \"a\r\nb&c\" rect=(1,1,39,20) format=288"}},
      {"",
       "",
       900,
       {"font ＭＳ Ｐゴシック height=-13 color=000000 escapement=0",
        "font ＭＳ Ｐゴシック height=13 color=000000 escapement=900", "brush color=ffffff style=1",
        "drawtext \"ab&c\" rect=(1,1,39,20) format=288"}},
  };
  for (const Case& c : cases) {
    text->setAlign(c.align);
    text->setValign(c.valign);
    text->setOrientation(c.orientation);
    const QStringList calls = draw(*text);
    // A case with one expected call checks the drawtext alone; the longer ones check the whole
    // log, including the second font call that rotation adds.
    if (c.calls.size() == 1) {
      EXPECT_EQ(calls.filter("drawtext"), c.calls)
          << c.align.toStdString() << "/" << c.valign.toStdString();
    } else {
      EXPECT_EQ(calls, c.calls) << c.orientation;
    }
  }
}

TEST_F(TextObject, RotatedFontTakesTheTruncatedZoomedHeightAndAShortFace) {
  TKelText* text = addText(third, "x");
  text->setOrientation(-450);
  text->font().name = QString(40, u'F');
  text->font().italic = true;
  text->font().color = rgbColor(255, 0, 0);
  // Entry 0 is the upright font, entry 1 the rotated one. Its height is 13 pixels times 1.5, 19.5
  // cut to 19, where upright text would round to 20. The 40-letter face name is cut to 31.
  EXPECT_EQ(draw(*text, 96, 150)[1],
            "font " + QString(31, u'F') + " height=19 italic color=0000ff escapement=-450");
}

TEST_F(TextObject, ClippedAndWrappedBoxesIgnoreOrientationAndLeaveTheBrushClear) {
  for (bool wrap : {false, true}) {
    TKelText* text = addText(third, "ab", 1, 2, 10, 5);
    text->setWrap(wrap);
    text->setClip(!wrap);
    text->setOrientation(900);
    RecordingSurface canvas;
    // A brush set beforehand shows what drawing changes: the style becomes clear while the green
    // colour stays.
    canvas.setBrush(TKelBrush{rgbColor(0, 255, 0), bsCross});
    TestContext test(book);
    DrawObject(*text, test.context, canvas, 96, 96, 100, 0, 0);
    EXPECT_EQ(canvas.calls().filter("escapement=900").size(), 0);
    EXPECT_EQ(canvas.calls().filter("drawtext").size(), 0);
    // The filter would match drawtext too, but the check above found none, so this is the separate
    // call that clipped and wrapped text uses.
    EXPECT_EQ(canvas.calls().filter("text ").size(), 1) << "wrap " << wrap;
    EXPECT_EQ(canvas.brush(), (TKelBrush{rgbColor(0, 255, 0), bsClear}));
  }
}

TEST_F(TextObject, ClippedAndWrappedBoxesWithoutASizeShowNothing) {
  for (bool wrap : {false, true}) {
    TKelText* text = addText(third, "ab", 1, 2, -1, 5);
    text->setWrap(wrap);
    text->setClip(!wrap);
    for (const QString& call : draw(*text).filter("text ")) {
      // The left edge is 3.78 rounded up to 4, plus 1, so 5; a width of -1 pixel puts the right
      // edge at 4. The clip is therefore empty, and text sent to it leaves no mark.
      EXPECT_TRUE(call.contains("clip=(5,9,4,28)")) << call.toStdString();
    }
  }
}

}  // namespace
}  // namespace keldoc
