#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>

#include "gui_app.h"
#include "kel_book.h"
#include "kel_references.h"
#include "kel_shapes.h"
#include "page_raster.h"
#include "qpainter_surface.h"
#include "test_drawing.h"
#include "visible_part.h"

namespace keldoc {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

QImage blank() {
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// What the surface paints, and what Qt paints given the same figure whole.
template <typename Surface, typename Qt>
std::pair<QImage, QImage> surfaceAndQt(Surface drawOnSurface, Qt drawWithQt) {
  ensureGuiApp();
  QImage surfaceImage = blank(), qtImage = blank();
  {
    QPainter painter(&surfaceImage);
    const SystemColors colors;
    QPainterSurface surface(painter, 96, colors);
    drawOnSurface(surface);
  }
  {
    QPainter painter(&qtImage);
    drawWithQt(painter);
  }
  return {surfaceImage, qtImage};
}

int inked(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) != kWhite;
  return count;
}

TEST(FarFigures, LineFromFarAwayKeepsItsDashes) {
  for (const TPenStyle style : {psSolid, psDash, psDot, psDashDotDot}) {
    const auto [surface, qt] = surfaceAndQt(
        [&](QPainterSurface& s) {
          s.setPen(SurfacePen{clBlack, style, 3, true});
          s.moveTo(-5000, -20);
          s.lineTo(5000, 120);
        },
        [&](QPainter& p) {
          p.setPen(QPen(Qt::black, 3, Qt::PenStyle(style + 1), Qt::RoundCap, Qt::MiterJoin));
          p.drawLine(QPointF(-4999.5, -19.5), QPointF(5000.5, 120.5));
        });
    EXPECT_GT(inked(surface), 300) << style;
    EXPECT_EQ(surface, qt) << style;
  }
}

TEST(FarFigures, EllipseFarBeyondTheSheetKeepsItsOutlineAndFill) {
  // A circle of radius 5000 whose left side crosses the sheet upright, where Qt's curves are
  // exact: a solid outline lands where Qt puts it.
  const auto draw = [](TPenStyle style) {
    return [style](QPainterSurface& s) {
      s.setBrush(TKelBrush{rgbColor(255, 255, 0), bsSolid});
      s.setPen(SurfacePen{clBlack, style, 3, true});
      s.ellipse(100, -4950, 10100, 5050);
    };
  };
  const auto [solid, qt] = surfaceAndQt(draw(psSolid), [](QPainter& p) {
    p.setBrush(Qt::yellow);
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    p.drawEllipse(QRectF(100.5, -4949.5, 9999, 9999));
  });
  EXPECT_EQ(solid, qt);
  EXPECT_EQ(solid.pixel(150, 50), qRgb(255, 255, 0));
  EXPECT_EQ(solid.pixel(50, 50), kWhite);

  // A dashed outline keeps its dashes: ink and gaps alternate down the crossing.
  const QImage dashed = surfaceAndQt(draw(psDash), [](QPainter&) {}).first;
  int changes = 0;
  for (int y = 1; y < 100; ++y) changes += dashed.pixel(100, y) != dashed.pixel(100, y - 1);
  EXPECT_GT(changes, 8);
  EXPECT_EQ(dashed.pixel(150, 50), qRgb(255, 255, 0));
}

TEST(FarFigures, FiguresAwayFromTheSheetDrawNothing) {
  const auto [surface, qt] = surfaceAndQt(
      [](QPainterSurface& s) {
        s.setPen(SurfacePen{clBlack, psDot, 40, true});
        s.ellipse(-3000000, -3000000, 3000000, 3000000);  // the sheet inside, the outline far off
        s.ellipse(5000, 5000, 9000, 9000);
        s.moveTo(-10000, -10000);
        s.lineTo(10000, -10000);
        s.rectangle(300, 0, 400, 100);
      },
      [](QPainter&) {});
  EXPECT_EQ(inked(surface), 0);
}

TEST(PaintAllowance, PageFillsAreAllDrawnWhileFramesStopAtSixtyFourSheets) {
  ensureGuiApp();
  // 99 red sheets, then a blue one, on the page itself and in a frame the page draws: each
  // fill covers the whole sheet.
  for (bool inFrame : {false, true}) {
    TKelBook book;
    TKelPage& page = *book.addPage();
    page.setPageNum(1);
    TKelPage& holder = inFrame ? *book.addFrame() : page;
    holder.setName(QStringLiteral("sheets"));
    for (int i = 0; i < 100; ++i) {
      auto sheet = std::make_unique<TKelLine>(&holder);
      sheet->setStyle(QStringLiteral("B"));
      sheet->setWidth(210);
      sheet->setHeight(297);
      sheet->Brush().color = i < 99 ? rgbColor(255, 0, 0) : rgbColor(0, 0, 255);
      holder.add(std::move(sheet));
    }
    if (inFrame) {
      auto reference = std::make_unique<TKelDrawFrame>(&page);
      reference->setName(QStringLiteral("sheets"));
      page.add(std::move(reference));
    }
    TestContext test(book);
    EXPECT_EQ(renderPage(test.context, 0, 20, 20, 100, 20).pixel(50, 50),
              inFrame ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    EXPECT_EQ(test.context.takeNotices().size(), inFrame ? 1 : 0);
  }
}

}  // namespace
}  // namespace keldoc
