/*
 * Checks the exact pen, brush and path calls that drawing lines, rectangles and ellipses makes, by
 * comparing the text log of a recording canvas. Shapes are placed in millimetres on the fixture's
 * page with add or addRect, then draw runs DrawObject on a fresh canvas and returns its log.
 * Expected numbers are device pixels, nearly always at 10 pixels a millimetre. One test draws the
 * whole page on a single canvas instead, because it depends on the brush an earlier object leaves
 * behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "device_pixels.h"
#include "kel_book.h"
#include "kel_shapes.h"
#include "object_drawing.h"
#include "recording_surface.h"
#include "test_drawing.h"

namespace keldoc {
namespace {

// At 254 dpi and 100 % one millimetre is exactly 10 pixels.
constexpr int kDpi = 254;

// Millimetres throughout. Width and height are extents from (x, y), not an opposite corner, and
// may be negative: x 1 with width -3 ends at -2 mm, which is pixel -20.
struct Geometry {
  double x, y, width, height, weight;
};

template <typename Shape>
Shape* add(TKelPage& page, Geometry g) {
  auto shape = std::make_unique<Shape>(&page);
  shape->setX(g.x);
  shape->setY(g.y);
  shape->setWidth(g.width);
  shape->setHeight(g.height);
  shape->setWeight(g.weight);
  // The page takes ownership, so the returned pointer is valid only as long as the page keeps the
  // shape.
  return static_cast<Shape*>(page.add(std::move(shape)));
}

// Style "B" turns a line object into a box, filled with its Brush and outlined with its pen.
TKelLine* addRect(TKelPage& page, Geometry g) {
  TKelLine* rect = add<TKelLine>(page, g);
  rect->setStyle(QStringLiteral("B"));
  return rect;
}

QStringList draw(const TVKelDocC& shape, int dx = kDpi, int dy = kDpi, int zoom = 100, int mmt = 0,
                 int mml = 0) {
  // A new surface for each call keeps earlier shapes out of the log. The context is built from the
  // book above the shape's page, so that page must belong to a book.
  RecordingSurface canvas;
  TestContext test(*shape.parent()->parent());
  DrawObject(shape, test.context, canvas, dx, dy, zoom, mmt, mml);
  return canvas.calls();
}

class Shapes : public ::testing::Test {
 protected:
  // The book must stay declared before page: members are initialised in declaration order, and
  // page refers to a page the book owns.
  TKelBook book;
  TKelPage& page = *book.addPage();
};

TEST_F(Shapes, LineIsOneGeometricStrokeWithAtLeastOnePixel) {
  struct Case {
    Geometry g;
    QStringList calls;
  } cases[] = {
      {{1, 2, 3, 4, 0},  // weight 0
       {"pen color=000000 style=0 width=1", "pen color=000000 style=0 width=1 geometric",
        "moveto 10,20", "lineto 40,60"}},
      {{1, 2, -3, -4, 0.04},  // runs up and left; 0.4 pixels rounds to 0
       {"pen color=000000 style=0 width=1", "pen color=000000 style=0 width=1 geometric",
        "moveto 10,20", "lineto -20,-20"}},
      {{0.25, 0.75, 0, 1, 1.25},  // halves to even: 2.5 -> 2, 7.5 -> 8, 12.5 -> 12
       {"pen color=000000 style=0 width=1", "pen color=000000 style=0 width=12 geometric",
        "moveto 2,8", "lineto 2,18"}},
      {{1, 1, -1, -1, 0},  // -1 mm stays -1 pixel
       {"pen color=000000 style=0 width=1", "pen color=000000 style=0 width=1 geometric",
        "moveto 10,10", "lineto 9,9"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(draw(*add<TKelLine>(page, c.g)), c.calls) << c.g.x << "," << c.g.y;
  }
}

// Colours are logged with red in the low byte, so pure red reads 0000ff. The pen's own width of 1
// gives way to the weight, 0.3 mm or 3 pixels. A clear pen does not skip the stroke; it is still
// issued, with style 5.
TEST_F(Shapes, LinePenKeepsColourAndStyle) {
  TKelLine* line = add<TKelLine>(page, {0, 0, 5, 0, 0.3});
  line->pen() = TKelPen{rgbColor(255, 0, 0), psDashDot, 1};
  EXPECT_EQ(draw(*line), (QStringList{"pen color=0000ff style=3 width=1",
                                      "pen color=0000ff style=3 width=3 geometric", "moveto 0,0",
                                      "lineto 50,0"}));
  line->pen().style = psClear;
  EXPECT_TRUE(draw(*line).contains("pen color=0000ff style=5 width=3 geometric"));
}

// The clear pen comes first so that the fill has no border, and the shape's own pen is put back
// before the edges. The edges run from the top left corner along the top, down, back and up, and
// the geometric pen is set again for each.
TEST_F(Shapes, RectangleFillsWithoutPenThenOutlinesFourRoundCappedEdges) {
  TKelLine* rect = addRect(page, {1, 2, 3, 4, 0.5});
  rect->Brush() = TKelBrush{rgbColor(0, 0, 255), bsDiagCross};
  EXPECT_EQ(draw(*rect), (QStringList{
                             "pen color=000000 style=5 width=1",
                             "brush color=ff0000 style=7",
                             "rectangle 10,20,40,60",
                             "pen color=000000 style=0 width=1",
                             "pen color=000000 style=0 width=5 geometric",
                             "moveto 10,20",
                             "lineto 40,20",
                             "pen color=000000 style=0 width=5 geometric",
                             "moveto 40,20",
                             "lineto 40,60",
                             "pen color=000000 style=0 width=5 geometric",
                             "moveto 40,60",
                             "lineto 10,60",
                             "pen color=000000 style=0 width=5 geometric",
                             "moveto 10,60",
                             "lineto 10,20",
                         }));
}

TEST_F(Shapes, RectangleOutlineDependsOnTheWeightInMillimetres) {
  // Weight 0: the fill alone. A weight that rounds to 0 pixels: a 1-pixel outline.
  const QStringList fillOnly = draw(*addRect(page, {1, 2, 3, 4, 0}));
  // Four calls are the clear pen, the brush, the rectangle and the restored pen, with no edge
  // after them. The choice rests on the unrounded weight: 0.01 mm is 0.1 pixel, yet it still gets
  // an outline.
  EXPECT_EQ(fillOnly.size(), 4);
  EXPECT_EQ(fillOnly.last(), "pen color=000000 style=0 width=1");
  const QStringList thin = draw(*addRect(page, {1, 2, 3, 4, 0.01}));
  EXPECT_EQ(thin.count("pen color=000000 style=0 width=1 geometric"), 4);
}

TEST_F(Shapes, RectangleWithClearPenIsStillFilled) {
  TKelLine* rect = addRect(page, {1, 2, -3, -4, 0.2});
  rect->pen().style = psClear;
  const QStringList calls = draw(*rect);
  EXPECT_EQ(calls[2], "rectangle 10,20,-20,-20");
  EXPECT_EQ(calls.count("pen color=000000 style=5 width=2 geometric"), 4);
}

// Unlike a rectangle, an ellipse of weight 0 still gets a 1-pixel outline.
TEST_F(Shapes, EllipseHasAGeometricOutlineAndNoBrushOfItsOwn) {
  TKelEllipse* ellipse = add<TKelEllipse>(page, {1, 2, 3, 4, 0});
  EXPECT_EQ(draw(*ellipse),
            (QStringList{"pen color=000000 style=0 width=1 geometric", "ellipse 10,20,40,60"}));
  ellipse->setWeight(0.7);
  ellipse->pen().style = psDot;
  EXPECT_EQ(draw(*ellipse),
            (QStringList{"pen color=000000 style=2 width=7 geometric", "ellipse 10,20,40,60"}));
}

// The order of adding matters: the rectangle sets the brush and the ellipse, drawn next, inherits
// it. A single brush call in the log shows that the ellipse set none.
TEST_F(Shapes, EllipseIsFilledWithTheBrushTheCanvasHolds) {
  addRect(page, {0, 0, 1, 1, 0})->Brush() = TKelBrush{rgbColor(0, 128, 0), bsHorizontal};
  add<TKelEllipse>(page, {1, 2, 3, 4, 0});
  RecordingSurface canvas;
  TestContext test(book);
  Draw(page, test.context, canvas, kDpi, kDpi, 100, 0, 0);
  EXPECT_EQ(canvas.calls().filter("brush").size(), 1);
  EXPECT_EQ(canvas.calls().last(), "ellipse 10,20,40,60");
  EXPECT_EQ(canvas.brush(), (TKelBrush{rgbColor(0, 128, 0), bsHorizontal}));
}

TEST_F(Shapes, BothAxesScaleWithDxAndOffsetsAreSubtracted) {
  TKelLine* line = add<TKelLine>(page, {1, 2, 3, 4, 0});
  // At 150 % a millimetre is 15 pixels on both axes, whatever dy says. The start is 15 - 5 = 10
  // across (mml) and 30 - 7 = 23 down (mmt); adding 45 and 60 gives 55 and 83. The two pen calls
  // are skipped.
  EXPECT_EQ(draw(*line, kDpi, 600, 150, 7, 5).mid(2),
            (QStringList{"moveto 10,23", "lineto 55,83"}));
}

TEST_F(Shapes, ValuesBeyondAnyDeviceAreClamped) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const QString big = QString::number(kMaxDevicePixels);
  // NaN becomes 0, and infinite or huge values stop at the limit with their sign kept. The right
  // edge is 0 + big, and the bottom is -big + 0 because the height is NaN.
  EXPECT_EQ(draw(*add<TKelEllipse>(page, {nan, -inf, 1e300, nan, inf})),
            (QStringList{"pen color=000000 style=0 width=" + big + " geometric",
                         "ellipse 0,-" + big + "," + big + ",-" + big}));
}

}  // namespace
}  // namespace keldoc
