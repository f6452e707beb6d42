// Pixels that QPainterSurface paints on a white QImage.
#include "qpainter_surface.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>

#include "gui_app.h"
#include "image_picture.h"
#include "qt_text_measurer.h"
#include "surface_color.h"
#include "text_layout.h"

namespace keldoc {
namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);

SurfaceFont fontOf(int height, TColor color = clBlack) {
  SurfaceFont f;
  // A negative height sets the em and a positive one the whole character cell, as
  // PositiveHeightIsTheCell checks.
  f.height = height;
  f.color = color;
  return f;
}

class SurfaceTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, since fonts cannot be used until the application
  // exists.
  static void SetUpTestSuite() { ensureGuiApp(); }

  // Gives draw a fresh surface at 96 dpi over a white image and returns the result. No state
  // passes from one call to the next, so a test can compare several pictures.
  QImage paint(const std::function<void(QPainterSurface&)>& draw, QSize size = {200, 120}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(kWhite);
    QPainter painter(&image);
    QPainterSurface surface(painter, 96, colors_);
    draw(surface);
    return image;
  }

  // Anything not exactly white counts, so the faint edge pixels of antialiased shapes are ink too.
  static bool ink(const QImage& image, int x, int y) { return image.pixel(x, y) != kWhite; }

  const SystemColors colors_;

  // The smallest rectangle holding every painted pixel of area.
  static QRect inkBounds(const QImage& image, QRect area = {}) {
    // The default QRect is null and stands for the whole image. A given area must lie inside the
    // image, because pixels are read without a bounds check.
    if (area.isNull()) area = image.rect();
    // Stays null when no ink is found, so isValid() on the result tells whether anything was
    // painted.
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (ink(image, x, y)) bounds |= QRect(x, y, 1, 1);
    return bounds;
  }
};

TEST_F(SurfaceTest, GlyphsStartWhereTheAdvancesPutThem) {
  int cell = 0;
  const QImage alone = paint([&](QPainterSurface& s) {
    s.setFont(fontOf(-40));
    cell = s.textHeight();
    // One advance goes with each UTF-16 unit. The ink of this lone l is the reference for the line
    // below.
    s.extTextOut(20, 10, QRect(0, 0, 200, 120), u"l", {30});
  });
  const QRect l = inkBounds(alone);
  ASSERT_TRUE(l.isValid());
  // (x, y) is the top-left of the character cell.
  EXPECT_GE(l.top(), 10);
  EXPECT_LT(l.bottom(), 10 + cell);
  // The glyph may start a little right of x because of its side bearing, but by less than 10
  // pixels.
  EXPECT_LT(l.left() - 20, 10);

  // l at 20, the surrogate pair (one glyph) at 50, l again at 100.
  const QImage line = paint([](QPainterSurface& s) {
    s.setFont(fontOf(-40));
    // The pair takes two advances, one for each of its halves: 20 + 30 = 50 starts it, and 50 + 45
    // + 5 = 100 starts the last l.
    s.extTextOut(20, 10, QRect(0, 0, 200, 120),
                 QStringLiteral("l") + QString::fromUcs4(U"\U00020BB7") + QStringLiteral("l"),
                 {30, 45, 5, 0});
  });
  EXPECT_EQ(inkBounds(line, QRect(0, 0, 45, 120)), l);
  // The last l must have the same shape as the first, moved by 100 - 20 = 80 pixels.
  EXPECT_EQ(inkBounds(line, QRect(95, 0, 105, 120)), l.translated(80, 0));
  const QRect pair = inkBounds(line, QRect(45, 0, 50, 120));
  ASSERT_TRUE(pair.isValid());
  // Two pixels of slack before 50 leave room for a glyph whose ink begins slightly left of its
  // origin.
  EXPECT_GE(pair.left(), 48);
}

TEST_F(SurfaceTest, NothingOutsideTheClipRectangle) {
  // Eight advances of 10 carry the text from 20 to about 100, well past the clip, whose last
  // column is 20 + 35 - 1 = 54.
  const TDXArray dx(8, 10);
  const QImage clipped = paint([&](QPainterSurface& s) {
    s.setFont(fontOf(-30));
    s.extTextOut(20, 10, QRect(20, 0, 35, 120), u"llllllll", dx);
  });
  // Without this check the next one would also pass if no text had been drawn at all.
  EXPECT_TRUE(inkBounds(clipped, QRect(20, 0, 35, 120)).isValid());
  EXPECT_FALSE(inkBounds(clipped, QRect(55, 0, 145, 120)).isValid());

  const QImage empty = paint([&](QPainterSurface& s) {
    s.setFont(fontOf(-30));
    // A clip rectangle with a negative width or height lets nothing through; it is neither turned
    // round nor taken as no clip.
    s.extTextOut(20, 10, QRect(20, 10, -1, 100), u"llllllll", dx);
    s.extTextOut(20, 10, QRect(20, 10, 100, -1), u"llllllll", dx);
  });
  EXPECT_FALSE(inkBounds(empty).isValid());
}

TEST_F(SurfaceTest, TextTakesTheFontColour) {
  const QImage red = paint([](QPainterSurface& s) {
    s.setFont(fontOf(-40, rgbColor(255, 0, 0)));
    s.extTextOut(20, 10, QRect(0, 0, 200, 120), u"■", {40});
  });
  // The centre of the solid square is fully covered, so its colour is exact, with no antialiased
  // mixture.
  EXPECT_EQ(red.pixel(inkBounds(red).center()), kRed);
  const QImage none = paint([](QPainterSurface& s) {
    s.setFont(fontOf(-40, clNone));
    s.extTextOut(20, 10, QRect(0, 0, 200, 120), u"■", {40});
    // Both ways of drawing text must leave out a font coloured clNone.
    s.drawText(u"■", QRect(20, 10, 100, 100), DT_LEFT);
  });
  EXPECT_FALSE(inkBounds(none).isValid());
}

TEST_F(SurfaceTest, DashedGeometricLineHasRoundEnds) {
  const QImage image = paint([](QPainterSurface& s) {
    s.setPen({clBlack, psDash, 5, true});
    s.moveTo(20, 50);
    s.lineTo(120, 50);
  });
  // The line's centre runs through the middle of row 50, five rows wide.
  EXPECT_TRUE(ink(image, 30, 48));
  EXPECT_TRUE(ink(image, 30, 52));
  EXPECT_FALSE(ink(image, 30, 53));
  // The cap reaches 2.5 pixels before the start, round: not into the corner.
  EXPECT_TRUE(ink(image, 18, 50));
  EXPECT_FALSE(ink(image, 17, 50));
  EXPECT_FALSE(ink(image, 18, 48));
  // Dashes of 4 and gaps of 2 widths: a gap between the first dash and the second.
  EXPECT_TRUE(ink(image, 35, 50));
  // With a width of 5 the first dash runs from 20 to 40 and the second starts at 50. Their round
  // caps reach 2.5 pixels into the gap, so only 42.5 to 47.5 stays bare.
  EXPECT_FALSE(ink(image, 45, 50));
  EXPECT_TRUE(ink(image, 60, 50));
}

TEST_F(SurfaceTest, CosmeticLineLeavesOutItsLastPixel) {
  const QImage image = paint([](QPainterSurface& s) {
    // No pen has been set yet, so the line takes the default one and covers columns 10 to 19.
    s.moveTo(10, 10);
    s.lineTo(20, 10);
    s.setPen({clBlack, psClear, 1, false});
    // A clear pen paints nothing but still moves the current position, so the next line starts at
    // (20, 30).
    s.lineTo(20, 30);
    s.setPen({clBlack, psSolid, 9, true});
    s.setPen({clNone, psSolid, 9, true});
    s.lineTo(60, 30);
  });
  EXPECT_EQ(inkBounds(image), QRect(10, 10, 10, 1));
}

// A brush style with the pattern expected of it; the name becomes the ending of the test's name.
struct HatchCase {
  const char* name;
  TBrushStyle style;
  // Whether (x, y) of an 8 x 8 tile is painted, for some placement c of the second line.
  std::function<bool(int x, int y, int c)> tile;
};

class HatchTest : public SurfaceTest, public ::testing::WithParamInterface<HatchCase> {};

TEST_P(HatchTest, PaintsItsPatternOnly) {
  const HatchCase& h = GetParam();
  const QImage image = paint([&](QPainterSurface& s) {
    s.setBrush({clBlack, h.style});
    // The filled square holds eight tiles in each direction, so the repetition is checked as well
    // as the pattern.
    s.fillRect(QRect(0, 0, 64, 64));
  });
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      ASSERT_TRUE(image.pixel(x, y) == kBlack || image.pixel(x, y) == kWhite);
  EXPECT_FALSE(inkBounds(image, QRect(64, 0, 136, 120)).isValid());
  EXPECT_FALSE(inkBounds(image, QRect(0, 64, 64, 56)).isValid());
  // Some shift of the tile (and of the second line) must match every pixel.
  bool matched = false;
  // Where the pattern starts is left open, so 8 x 8 shifts are tried for each c. A trial begins as
  // matched and ends at its first wrong pixel; one that survives all 64 x 64 pixels stops the
  // outer loops too.
  for (int c = 0; c < 8 && !matched; ++c)
    for (int py = 0; py < 8 && !matched; ++py)
      for (int px = 0; px < 8 && !matched; ++px) {
        matched = true;
        for (int y = 0; y < 64 && matched; ++y)
          for (int x = 0; x < 64 && matched; ++x)
            matched = ink(image, x, y) == h.tile((x + px) % 8, (y + py) % 8, c);
      }
  EXPECT_TRUE(matched);
}

// Shifting the tile moves both lines of DiagCross together, so c also tries other places for the
// rising line against the falling one. The other patterns ignore c and must match while it is 0.
INSTANTIATE_TEST_SUITE_P(
    Styles, HatchTest,
    ::testing::Values(
        HatchCase{"Solid", bsSolid, [](int, int, int) { return true; }},
        HatchCase{"Clear", bsClear, [](int, int, int) { return false; }},
        HatchCase{"Horizontal", bsHorizontal, [](int, int y, int) { return y == 0; }},
        HatchCase{"Vertical", bsVertical, [](int x, int, int) { return x == 0; }},
        // Forward diagonal descends to the right, backward diagonal rises.
        HatchCase{"FDiagonal", bsFDiagonal, [](int x, int y, int) { return x == y; }},
        HatchCase{"BDiagonal", bsBDiagonal, [](int x, int y, int) { return x + y == 7; }},
        HatchCase{"Cross", bsCross, [](int x, int y, int) { return x == 0 || y == 0; }},
        HatchCase{"DiagCross", bsDiagCross,
                  [](int x, int y, int c) { return x == y || (x + y) % 8 == c; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SurfaceTest, RectangleAndEllipseLandOnTheirPixels) {
  const QImage image = paint([](QPainterSurface& s) {
    s.setBrush({rgbColor(255, 0, 0), bsSolid});
    // The far corner is excluded: columns 10 to 19 and rows 10 to 15, which is 10 x 6 pixels.
    s.rectangle(10, 10, 20, 16);
    s.ellipse(70, 10, 90, 20);
    s.setPen({clBlack, psClear, 1, false});
    s.rectangle(30, 10, 40, 16);
    s.rectangle(60, 16, 50, 10);  // corners the other way round
    // Takes a width and a height instead of a second corner, yet must cover the same 10 x 6 pixels
    // as the rectangles.
    s.fillRect(QRect(100, 10, 10, 6));
  });
  // Outline on the outermost pixels, right and bottom corner excluded.
  EXPECT_EQ(inkBounds(image, QRect(0, 0, 25, 30)), QRect(10, 10, 10, 6));
  EXPECT_EQ(image.pixel(10, 10), kBlack);
  EXPECT_EQ(image.pixel(19, 15), kBlack);
  // The outline is one pixel wide, so the fill begins at (11, 11) and ends at (18, 14).
  EXPECT_EQ(image.pixel(11, 11), kRed);
  EXPECT_EQ(image.pixel(18, 14), kRed);
  // Without a pen the fill covers the same pixels.
  for (int left : {30, 50, 100}) {
    // The window starts 5 columns before the shape and is 19 wide, enough to catch stray ink
    // beside it without reaching a neighbour.
    EXPECT_EQ(inkBounds(image, QRect(left - 5, 0, 19, 30)), QRect(left, 10, 10, 6)) << left;
    EXPECT_EQ(image.pixel(left, 10), kRed);
    EXPECT_EQ(image.pixel(left + 9, 15), kRed);
  }
  EXPECT_EQ(inkBounds(image, QRect(65, 0, 30, 30)), QRect(70, 10, 20, 10));
  // The corner of the bounding box lies outside the curve and stays white.
  EXPECT_FALSE(ink(image, 70, 10));
  EXPECT_EQ(image.pixel(70, 15), kBlack);
  EXPECT_EQ(image.pixel(80, 15), kRed);
}

TEST_F(SurfaceTest, StretchedPictureFillsItsRectangleSmoothly) {
  // Four different corner colours show any turn or mirroring of the picture.
  QImage picture(2, 2, QImage::Format_RGB32);
  picture.setPixel(0, 0, kRed);
  picture.setPixel(1, 0, qRgb(0, 255, 0));
  picture.setPixel(0, 1, qRgb(0, 0, 255));
  picture.setPixel(1, 1, kBlack);
  const test::ImagePicture pixels(picture);
  const QImage image = paint([&](QPainterSurface& s) {
    s.stretchDraw(QRect(100, 10, 40, 40), pixels);
    // A negative width reaches left from 50, over columns 10 to 49, and the picture's left edge
    // lands on the right.
    s.stretchDraw(QRect(50, 50, -40, 40), pixels);  // mirrored
  });
  EXPECT_EQ(inkBounds(image, QRect(60, 0, 140, 120)), QRect(100, 10, 40, 40));
  // Smoothing must not mix white into the edges, so the outermost corners keep their exact
  // colours.
  EXPECT_EQ(image.pixel(100, 10), kRed);
  EXPECT_EQ(image.pixel(139, 10), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(100, 49), qRgb(0, 0, 255));
  // Column 120 is halfway between the red and the green pixel. Copying the nearest pixel would
  // give only one of the two colours, while smoothing gives a good part of both.
  const QRgb between = image.pixel(120, 10);
  EXPECT_GT(qRed(between), 60);
  EXPECT_GT(qGreen(between), 60);
  EXPECT_EQ(inkBounds(image, QRect(0, 0, 60, 120)), QRect(10, 50, 40, 40));
  EXPECT_EQ(image.pixel(49, 50), kRed);
}

TEST_F(SurfaceTest, DoubledAmpersandDrawsOneAndAPrefixUnderlines) {
  const SurfaceFont font = fontOf(-30);
  const QImage doubled = paint([&](QPainterSurface& s) {
    s.setFont(font);
    s.drawText(u"A&&B", QRect(10, 10, 0, 0), DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
  });
  // The expected picture is drawn by QPainter directly, with a single ampersand and no prefix
  // handling. Comparing whole images also catches a shifted glyph.
  QImage plain(doubled.size(), QImage::Format_RGB32);
  plain.fill(kWhite);
  {
    QPainter painter(&plain);
    painter.setFont(qtFont(font, 30));
    painter.drawText(QRectF(10, 10, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                     QStringLiteral("A&B"));
  }
  EXPECT_EQ(doubled, plain);

  const auto bottom = [&](const char16_t* text) {
    return inkBounds(paint([&](QPainterSurface& s) {
             s.setFont(font);
             s.drawText(text, QRect(10, 10, 0, 0), DT_LEFT);
           }))
        .bottom();
  };
  // A and B have no descenders, so ink further down in the prefixed text comes from the underline.
  EXPECT_GT(bottom(u"A&B"), bottom(u"AB"));
}

TEST_F(SurfaceTest, SingleLinePlacedByFlagsAndNotClipped) {
  // Filled in by the bounds lambda, so it is valid only after the first call to it.
  int cell = 0;
  const auto bounds = [&](QRect rect, int format) {
    return inkBounds(paint([&](QPainterSurface& s) {
      s.setFont(fontOf(-30));
      cell = s.textHeight();
      s.drawText(u"lll", rect, format);
    }));
  };
  const QRect right = bounds(QRect(10, 10, 100, 80), DT_RIGHT | DT_BOTTOM);
  // The box covers columns 10 to 109 and rows 10 to 89. The text may end a few pixels short on the
  // right because of the glyph's side bearing.
  EXPECT_LE(right.right(), 109);
  EXPECT_GE(right.right(), 100);
  EXPECT_LE(right.bottom(), 89);
  // The cell stands on the bottom edge, so the ink cannot begin higher than one cell above row 90.
  EXPECT_GE(right.top(), 90 - cell);
  const QRect centred = bounds(QRect(10, 10, 100, 80), DT_CENTER | DT_VCENTER);
  EXPECT_NEAR(centred.center().x(), 60, 3);
  // The tolerance is wide because the cell is centred, not the ink inside it.
  EXPECT_NEAR(centred.center().y(), 50, cell / 2);
  // A box without width: a right-aligned line ends one pixel before its left edge.
  EXPECT_LT(bounds(QRect(150, 10, -1, -1), DT_RIGHT).right(), 150);
  // The box ends at column 11, so ink beyond column 12 shows that the text runs out of it
  // unclipped.
  EXPECT_GT(bounds(QRect(10, 10, 2, 2), DT_LEFT).right(), 12);
}

TEST_F(SurfaceTest, EscapementTurnsTheLineAboutItsStart) {
  const QImage image = paint([](QPainterSurface& s) {
    SurfaceFont font = fontOf(20);
    // Escapement counts tenths of a degree, so 900 is a quarter turn.
    font.escapement = 900;
    s.setFont(font);
    s.drawText(u"lllll", QRect(50, 100, 0, 0), DT_LEFT | DT_TOP);
  });
  const QRect bounds = inkBounds(image);
  // Counter-clockwise by 90 degrees: the line rises from (50, 100), its cell to the right.
  EXPECT_GT(bounds.height(), bounds.width());
  EXPECT_LE(bounds.bottom(), 100);
  // Five letters in a row must rise more than 20 pixels above the start.
  EXPECT_LT(bounds.top(), 80);
  EXPECT_GE(bounds.left(), 50);
  // The cell of 20 ends at about 50 + 20 = 70 once turned; two more pixels are allowed.
  EXPECT_LE(bounds.right(), 72);
}

TEST_F(SurfaceTest, PositiveHeightIsTheCell) {
  QImage image(10, 10, QImage::Format_RGB32);
  // Only the metrics are asked for, so the image is never filled or read.
  QPainter painter(&image);
  QPainterSurface surface(painter, 96, colors_);
  SurfaceFont font;
  font.face = "Meiryo";  // a face whose cell is much taller than its em
  font.height = -40;
  surface.setFont(font);
  // With an em of 40, a cell above 50 shows that the negative height was not taken for the cell.
  EXPECT_GT(surface.textHeight(), 50);
  font.height = 58;
  surface.setFont(font);
  // Font sizes are rounded, so the cell may miss the requested 58 by one pixel.
  EXPECT_NEAR(surface.textHeight(), 58, 1);
  // Zero and extreme heights of either sign must still end in a positive cell height.
  for (int height : {0, 1, 2000000000, -2000000000}) {
    font.height = height;
    surface.setFont(font);
    EXPECT_GT(surface.textHeight(), 0) << height;
  }
}

TEST_F(SurfaceTest, WindowsFacesResolveToTheirSubstitutes) {
  const struct {
    const char* face;
    const char* family;
  } cases[] = {{"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS PGothic", "IPAPGothic"},
               {"ＭＳ ゴシック", "IPAGothic"},    {"MS Gothic", "IPAGothic"},
               {"ＭＳ Ｐ明朝", "IPAPMincho"},     {"MS PMincho", "IPAPMincho"},
               {"ＭＳ 明朝", "IPAMincho"},        {"MS Mincho", "IPAMincho"},
               {"メイリオ", "Noto Sans CJK JP"},  {"Meiryo UI", "Noto Sans CJK JP"},
               {"Meiryo", "Noto Sans CJK JP"}};
  for (const auto& c : cases) {
    // QFontInfo names the family that was really matched, while QFont would only repeat the
    // requested one. The test therefore needs these fonts installed and the substitutions made by
    // ensureGuiApp().
    EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8(c.face))).family(), c.family) << c.face;
  }
}

TEST_F(SurfaceTest, ReferenceAdvancesAreThoseOfTheMetricTwin) {
  QtTextMeasurer measurer;
  SurfaceFont font;  // ＭＳ Ｐゴシック
  const struct {
    char16_t unit;
    int advance;
  } cases[] = {{u'A', 2610},  {u'i', 1106},  {u' ', 1106},
               {u'あ', 3768}, {u'漢', 4096}, {u'\u3000', 4096}};
  for (const auto& c : cases) {
    EXPECT_EQ(measurer.referenceAdvance(font, c.unit), c.advance) << int(c.unit);
    // Asks the same measurer again, so a remembered advance must equal the one first measured.
    EXPECT_EQ(measurer.referenceAdvance(font, c.unit), c.advance) << "cached " << int(c.unit);
  }
  // Other styles and faces are measured on their own.
  font.face = "MS Gothic";
  // The same letter gave 1106 in the proportional face. A value remembered without its face would
  // come back here instead of 2048, half of the full width 4096.
  EXPECT_EQ(measurer.referenceAdvance(font, u'i'), 2048);
  font.bold = true;
  // Bold must not widen the advance of the fixed-pitch face.
  EXPECT_EQ(measurer.referenceAdvance(font, u'i'), 2048);
  EXPECT_EQ(measurer.referenceOverhang(font), 0);
}

TEST_F(SurfaceTest, Colours) {
  const SystemColors classic;
  EXPECT_EQ(toQColor(0x0000FF, ColorUse::Foreground, classic), QColor(255, 0, 0));
  // The bytes run blue, green, red from the top: 0x804020 has blue 0x80, green 0x40 and red 0x20.
  EXPECT_EQ(toQColor(0x804020, ColorUse::Background, classic), QColor(0x20, 0x40, 0x80));
  // The default colour depends on its use: black for drawing, white behind it.
  EXPECT_EQ(toQColor(clDefault, ColorUse::Foreground, classic), QColor(Qt::black));
  EXPECT_EQ(toQColor(clDefault, ColorUse::Background, classic), QColor(Qt::white));
  // No colour is passed on as an invalid QColor, which callers must check before painting.
  EXPECT_FALSE(toQColor(clNone, ColorUse::Foreground, classic).isValid());
  // A system colour is a base value plus an index, here 15, which the palette's Button role
  // replaces further down.
  EXPECT_EQ(toQColor(clSystemColor + 15, ColorUse::Background, classic), QColor(212, 208, 200));
  EXPECT_EQ(classic.color(24), qRgb(255, 255, 225));
  // An index beyond the known colours gives black.
  EXPECT_EQ(classic.color(99), kBlack);

  // A palette gives its roles; the desktop colour has no role and keeps its classic value.
  QPalette palette;
  palette.setColor(QPalette::Button, QColor(0x12, 0x34, 0x56));
  const SystemColors desktop(palette);
  EXPECT_EQ(toQColor(clSystemColor + 15, ColorUse::Background, desktop), QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(desktop.color(1), classic.color(1));
}

TEST_F(SurfaceTest, NewSurfaceStartsWithDeviceContextDefaults) {
  const QImage image = paint([](QPainterSurface& s) {
    // Read before anything is set, so these are the values a new surface starts with.
    EXPECT_EQ(s.pen(), SurfacePen{});
    EXPECT_EQ(s.brush(), TKelBrush{});
    EXPECT_EQ(s.font(), SurfaceFont{});
    s.setBrush({clBlack, bsSolid});
    s.ellipse(10, 10, 30, 30);
  });
  // The ellipse takes the brush that is set; a fresh one is white, on white.
  EXPECT_EQ(image.pixel(20, 20), kBlack);
  const QImage fresh = paint([](QPainterSurface& s) { s.ellipse(10, 10, 30, 30); });
  EXPECT_EQ(fresh.pixel(20, 20), kWhite);
  // White on white cannot show whether the ellipse was drawn; its black outline at the leftmost
  // column does.
  EXPECT_EQ(fresh.pixel(10, 20), kBlack);
}

TEST_F(SurfaceTest, WrappedTextOnPdfKeepsItsCharacters) {
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  // The check depends on an external program, so without it the test is skipped, not failed.
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext not installed";
  QTemporaryDir dir;
  const QString path = dir.filePath("text.pdf");
  {
    QPdfWriter writer(path);
    // Must agree with the resolution given to the surface, or sizes in pixels would not match the
    // page.
    writer.setResolution(600);
    QPainter painter(&writer);
    QPainterSurface surface(painter, 600, colors_);
    surface.setFont(fontOf(-83));  // 10 points
    DrawWrappedText(u"KelDoc 文書 テスト", surface, 2000, 3000, 600, 100, 100, "", "");
    // Ending the painter completes the PDF, which has to happen before another process reads the
    // file.
    ASSERT_TRUE(painter.end());
  }
  QProcess process;
  // The dash sends the extracted text to standard output instead of a file.
  process.start(pdftotext, {path, "-"});
  ASSERT_TRUE(process.waitForFinished());
  // Line breaks and runs of spaces become single spaces, so the layout of the extracted text does
  // not matter.
  const QString text = QString::fromUtf8(process.readAllStandardOutput()).simplified();
  EXPECT_TRUE(text.contains("KelDoc")) << text.toStdString();
  // The Japanese word is looked for on its own, because wrapping may put it on another line than
  // the first word.
  EXPECT_TRUE(text.contains("文書")) << text.toStdString();
}

}  // namespace
}  // namespace keldoc
