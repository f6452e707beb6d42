#include <gtest/gtest.h>

#include "base64.h"
#include "gui_app.h"
#include "jpeg_encoder.h"
#include "kel_book.h"
#include "kel_references.h"
#include "kel_shapes.h"
#include "object_drawing.h"
#include "page_raster.h"
#include "recording_surface.h"
#include "test_drawing.h"

namespace keldoc {
namespace {

class Pictures : public ::testing::Test {
 protected:
  TKelImage* addPicture(const QString& name, int width, int height) {
    QImage pixels(width, height, QImage::Format_RGB888);
    pixels.fill(Qt::gray);
    TKelImage* picture = book.addImage();
    picture->setName(name);
    picture->setImage(encodeBase64(encodeJpeg(pixels, 75)).toLatin1());
    return picture;
  }

  template <typename Reference>
  Reference* addReference(TKelPage& on, const QString& name, double x, double y) {
    auto reference = std::make_unique<Reference>(&on);
    reference->setName(name);
    reference->setX(x);
    reference->setY(y);
    return static_cast<Reference*>(on.add(std::move(reference)));
  }

  TKelPage& addFrame(const QString& name) {
    TKelPage* frame = book.addFrame();
    frame->setName(name);
    return *frame;
  }

  // A zero-length line at the origin of its page or frame: its moveto shows the offset.
  static void addMarker(TKelPage& on) { on.add(std::make_unique<TKelLine>(&on)); }

  QStringList drawFirstPage(int dx = 96, int dy = 96, int zoom = 100, int mmt = 0, int mml = 0) {
    RecordingSurface canvas;
    TestContext test(book);
    DrawBookPage(0, test.context, canvas, dx, dy, zoom, mmt, mml);
    notices = test.context.takeNotices();
    return canvas.calls();
  }

  QStringList notices;

  TKelBook book;
  TKelPage& page = *book.addPage();
};

TEST_F(Pictures, DrawjpegPlacesAndScalesThePicture) {
  addPicture("photo", 400, 300);
  TKelDraw* draw = addReference<TKelDraw>(page, "photo", 10, 20);
  struct Case {
    double width, height;
    int dy;
    QString call;
  } cases[] = {
      // The converter's reference, 100 mm wide: 377.95 -> 378 wide, 283.5 -> 284 high.
      {100, -1, 96, "stretch (38,76,416,360) picture=400x300"},
      // No width: 1 pixel wide and 0.75 -> 1 high.
      {-1, -1, 96, "stretch (38,76,39,77) picture=400x300"},
      // A given height, and the vertical position, follow dy.
      {100, 50, 192, "stretch (38,151,416,529) picture=400x300"},
  };
  for (const Case& c : cases) {
    draw->setWidth(c.width);
    draw->setHeight(c.height);
    EXPECT_EQ(drawFirstPage(96, c.dy), QStringList{c.call}) << c.width << " x " << c.height;
  }
  // Drawing leaves the book as it was: the picture keeps its own geometry.
  EXPECT_EQ(book.image(0)->height(), -1);
}

TEST_F(Pictures, AspectRatioRoundsHalvesToEven) {
  addPicture("tall", 100, 250);  // no width: 2.5 pixels high -> 2
  addReference<TKelDraw>(page, "tall", 0, 0);
  EXPECT_EQ(drawFirstPage(), QStringList{"stretch (0,0,1,2) picture=100x250"});
}

TEST_F(Pictures, EveryPictureOfTheNameIsDrawnInListOrder) {
  addPicture("logo", 40, 30);
  addPicture("Logo", 80, 60);  // names compare with case
  addPicture("logo", 20, 10);
  addReference<TKelDraw>(page, "logo", 0, 0)->setWidth(10);
  addReference<TKelDraw>(page, "none", 0, 0);
  EXPECT_EQ(drawFirstPage(254, 254), (QStringList{"stretch (0,0,100,75) picture=40x30",
                                                  "stretch (0,0,100,50) picture=20x10"}));
}

TEST_F(Pictures, PictureWithoutPixelsDrawsNothing) {
  book.addImage()->setName("broken");
  addReference<TKelDraw>(page, "broken", 0, 0);
  EXPECT_TRUE(drawFirstPage().isEmpty());
}

TEST_F(Pictures, FrameOffsetIsTruncatedAndLowersThePrinterOffsets) {
  addMarker(addFrame("f"));
  addReference<TKelDrawFrame>(page, "f", 10, 20);
  // At 600 dpi: 236.22 and 472.44 pixels; the vertical offset follows dy.
  EXPECT_EQ(drawFirstPage(600, 600).filter("moveto"), QStringList{"moveto 236,472"});
  EXPECT_EQ(drawFirstPage(600, 300).filter("moveto"), QStringList{"moveto 236,236"});
  EXPECT_EQ(drawFirstPage(600, 600, 100, 50, 30).filter("moveto"), QStringList{"moveto 206,422"});
}

TEST_F(Pictures, FramesOfTheNameAllDraw) {
  TKelPage& first = addFrame("f");
  TKelPage& inner = addFrame("inner");
  TKelPage& second = addFrame("f");
  addMarker(first);
  addReference<TKelDrawFrame>(second, "inner", 1, 0);
  addMarker(inner);
  addReference<TKelDrawFrame>(page, "f", 0, 0);
  addReference<TKelDrawFrame>(page, "F", 0, 0);
  EXPECT_EQ(drawFirstPage(254, 254).filter("moveto"), (QStringList{"moveto 0,0", "moveto 10,0"}));
}

TEST_F(Pictures, FrameThatReachesItselfIsDrawnOncePerChain) {
  // "self" draws itself; "a" and "b" draw each other.
  TKelPage& self = addFrame("self");
  addMarker(self);
  addReference<TKelDrawFrame>(self, "self", 1, 0);
  TKelPage& a = addFrame("a");
  TKelPage& b = addFrame("b");
  addMarker(a);
  addReference<TKelDrawFrame>(a, "b", 1, 0);
  addMarker(b);
  addReference<TKelDrawFrame>(b, "a", 1, 0);
  addReference<TKelDrawFrame>(page, "self", 0, 0);
  addReference<TKelDrawFrame>(page, "a", 0, 0);
  addReference<TKelDrawFrame>(page, "a", 0, 1);  // a sibling reference draws it again
  EXPECT_EQ(
      drawFirstPage(254, 254).filter("moveto"),
      (QStringList{"moveto 0,0", "moveto 0,0", "moveto 10,0", "moveto 0,10", "moveto 10,10"}));
  EXPECT_TRUE(notices.isEmpty());
}

TEST_F(Pictures, FanOutStopsAtTheFrameObjectLimitOfOnePageAndSaysSo) {
  // Each of 30 levels draws the next twice: 2^30 frame draws without a limit.
  for (int level = 0; level < 30; ++level) {
    TKelPage& frame = addFrame(QString::number(level));
    addMarker(frame);
    for (int copy = 0; copy < 2; ++copy) {
      addReference<TKelDrawFrame>(frame, QString::number(level + 1), 0, 0);
    }
  }
  addReference<TKelDrawFrame>(page, "0", 0, 0);
  addMarker(page);
  const QStringList calls = drawFirstPage();
  // Every object drawn in frames is a marker or a frame reference; the page's own marker,
  // after the fan-out, is drawn all the same.
  EXPECT_LE(calls.filter("moveto").size(), 100001);
  EXPECT_GT(calls.filter("moveto").size(), 30000);
  EXPECT_EQ(calls.filter("moveto").last(), "moveto 0,0");
  EXPECT_EQ(notices,
            QStringList{"page 1 was drawn in part: its frames draw more than 100000 objects"});
}

// Pages drawn in turn, each drawing its own picture, through a cache that holds two of them:
// the cache stays within its bound and every page shows its own picture.
TEST(PictureCacheDrawing, PagesDrawnInTurnShowTheirPicturesWithinTheBound) {
  ensureGuiApp();
  const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};
  // 400 x 300 pictures drawn 40 mm wide at 254 dpi, 400 device pixels: decoded at full size,
  // 480,000 bytes each.
  TKelBook book(std::make_shared<PictureCache>(2 * 480000));
  for (int i = 0; i < 5; ++i) {
    QImage pixels(400, 300, QImage::Format_RGB888);
    pixels.fill(colours[i]);
    TKelImage* picture = book.addImage();
    picture->setName(QString::number(i));
    picture->setImage(encodeBase64(encodeJpeg(pixels, 90)).toLatin1());
    TKelPage* page = book.addPage();
    auto draw = std::make_unique<TKelDraw>(page);
    draw->setName(QString::number(i));
    draw->setX(5);
    draw->setY(5);
    draw->setWidth(40);
    page->add(std::move(draw));
  }
  TestContext test(book);
  for (const int index : {0, 1, 2, 3, 4, 0, 3}) {
    const QImage sheet = renderPage(test.context, index, 254, 254, 100, 96);
    const QColor centre = sheet.pixelColor(250, 200);
    EXPECT_NEAR(centre.red(), colours[index].red(), 3) << index;
    EXPECT_NEAR(centre.green(), colours[index].green(), 3) << index;
    EXPECT_NEAR(centre.blue(), colours[index].blue(), 3) << index;
    EXPECT_EQ(sheet.pixelColor(40, 40), QColor(Qt::white)) << index;
    EXPECT_LE(book.pictureCache().bytes(), 2 * 480000) << index;
    EXPECT_GT(book.pictureCache().bytes(), 0) << index;
  }
  EXPECT_TRUE(test.context.takeNotices().isEmpty());
}

}  // namespace
}  // namespace keldoc
