#include <gtest/gtest.h>

#include "book_builder.h"
#include "error.h"
#include "kel_text.h"
#include "object_drawing.h"
#include "output_allowance.h"
#include "recording_surface.h"
#include "test_drawing.h"

namespace keldoc {
namespace {

struct Drawn {
  QStringList calls;
  QStringList notices;
};

// Every page drawn recorded, as one output.
Drawn drawAll(const TKelBook& book) {
  TestContext test(book);
  RecordingSurface canvas;
  for (int i = 0; i < book.count(); ++i) DrawBookPage(i, test.context, canvas, 96, 96, 100, 0, 0);
  return {canvas.calls(), test.context.takeNotices()};
}

TEST(WorkBudget, APageWithoutFramesDrawsEveryObjectHoweverMany) {
  TKelBook book;
  TKelPage& page = addPage(book);
  for (int i = 0; i < 100000; ++i) addObject<TKelLine>(page);
  TKelText* clipped = addObject<TKelText>(page);
  clipped->setSt(QString(1000000, u'x'));
  clipped->setClip(true);
  clipped->setWidth(50);
  clipped->setHeight(10);
  for (int i = 0; i < 100; ++i) addObject<TKelLine>(page)->setStyle(QStringLiteral("B"));
  addObject<TKelText>(page)->setSt(QStringLiteral("after"));
  const Drawn drawn = drawAll(book);
  EXPECT_EQ(drawn.calls.filter("moveto").size(), 100000);
  EXPECT_EQ(drawn.calls.filter("rectangle").size(), 100);
  EXPECT_TRUE(drawn.calls.last().contains("\"after\""));
  EXPECT_TRUE(drawn.notices.isEmpty());
}

TEST(WorkBudget, ADeepFrameChainStopsAtItsDepthLimitAndSaysWhichPage) {
  TKelBook book;
  addPage(book);
  TKelPage& second = addPage(book);
  addFanOut(book, 45000, 1);
  addFrameReference(second, "0");
  addObject<TKelLine>(second)->setX(1);
  const Drawn drawn = drawAll(book);
  EXPECT_EQ(drawn.calls.filter("moveto 0,0").size(), WorkBudget::kMaxFrameDepth);
  EXPECT_EQ(drawn.calls.filter("moveto").last(), "moveto 4,0");  // the page's own line
  EXPECT_EQ(drawn.notices,
            QStringList{"page 2 was drawn in part: its frames nest more than 64 deep"});
}

TEST(WorkBudget, FanOutsOnEveryPageStopAtTheOutputsAllowance) {
  TKelBook book;
  addFanOut(book, 20, 2);  // a million frame draws a page without a limit
  for (int i = 0; i < 1000; ++i) {
    TKelPage& page = addPage(book);
    addFrameReference(page, "0");
    addObject<TKelLine>(page)->setX(1);
  }
  const Drawn drawn = drawAll(book);
  // A page's frames draw at most 100,000 objects and the output's at most 1,100,000: the
  // first pages spend the output's allowance, the rest draw their own objects only.
  EXPECT_LE(drawn.calls.filter("moveto 0,0").size(), 1100000);
  EXPECT_EQ(drawn.calls.filter("moveto 4,0").size(), 1000);
  ASSERT_EQ(drawn.notices.size(), 1000);
  EXPECT_EQ(drawn.notices.first(),
            "page 1 was drawn in part: its frames draw more than 100000 objects");
  EXPECT_EQ(drawn.notices.last(),
            "page 1000 was drawn in part: frames have drawn all the 1100000 objects allowed for "
            "the whole output");
}

TEST(WorkBudget, CopiesOfAPageAreDrawnAlikeAtNoCostToTheOutput) {
  TKelBook book;
  addFanOut(book, 20, 2);
  for (int i = 0; i < 2; ++i) addFrameReference(addPage(book), "0");
  TestContext test(book);
  const auto draw = [&](int index) {
    RecordingSurface canvas;
    DrawBookPage(index, test.context, canvas, 96, 96, 100, 0, 0);
    return canvas.calls();
  };
  // Twelve copies of the first page would spend the whole output's allowance were they paid.
  const QStringList first = draw(0);
  for (int copy = 0; copy < 12; ++copy) EXPECT_EQ(draw(0), first);
  EXPECT_EQ(draw(1), first);
  EXPECT_EQ(test.context.takeNotices(),
            (QStringList{"page 1 was drawn in part: its frames draw more than 100000 objects",
                         "page 2 was drawn in part: its frames draw more than 100000 objects"}));
}

TEST(WorkBudget, AHeaderFrameOnEveryPageOfALongDocumentIsDrawnWhole) {
  TKelBook book;
  TKelPage& header = addFrame(book, "header");
  for (int i = 0; i < 60; ++i) addObject<TKelLine>(header);
  TKelLine* background = addObject<TKelLine>(header);
  background->setStyle(QStringLiteral("B"));
  background->setWidth(210);
  background->setHeight(297);
  TKelText* title = addObject<TKelText>(header);
  title->setSt(QString(500, u't'));
  // 1.2 million objects drawn through frames, beyond the allowance of a short output.
  for (int i = 0; i < 20000; ++i) addFrameReference(addPage(book), "header");
  const Drawn drawn = drawAll(book);
  EXPECT_EQ(drawn.calls.filter("rectangle").size(), 20000);
  EXPECT_TRUE(drawn.notices.isEmpty());
}

// A surface that sets the request's stop flag once it has drawn `limit` lines.
class StoppingSurface : public RecordingSurface {
 public:
  StoppingSurface(CancelFlag& stop, int limit) : stop_(stop), limit_(limit) {}
  void moveTo(int x, int y) override {
    RecordingSurface::moveTo(x, y);
    if (++lines_ == limit_) stop_.cancel();
  }

 private:
  CancelFlag& stop_;
  int limit_;
  int lines_ = 0;
};

TEST(WorkBudget, AStopEndsDrawingAfterTheObjectInHandInPagesAndFramesAndInItsForks) {
  TKelBook book;
  TKelPage& frame = addFrame(book, "frame");
  for (int i = 0; i < 10; ++i) addObject<TKelLine>(frame);
  TKelPage& page = addPage(book);
  for (int i = 0; i < 10; ++i) addObject<TKelLine>(page);
  addFrameReference(page, "frame");
  for (const int limit : {3, 15}) {
    SCOPED_TRACE(limit);
    TestContext test(book);
    StoppingSurface canvas(test.stop, limit);
    DrawBookPage(0, test.context, canvas, 96, 96, 100, 0, 0);
    EXPECT_EQ(canvas.calls().filter("moveto").size(), limit);
    EXPECT_TRUE(test.context.cancelled());
    EXPECT_THROW(test.context.throwIfCancelled(), Error);
    DrawingContext fork = test.context.fork();
    EXPECT_TRUE(fork.cancelled());
  }
}

TEST(WorkBudget, ProgressCountsObjectsDrawn) {
  TKelBook book;
  TKelPage& page = addPage(book);
  for (int i = 0; i < 10; ++i) addObject<TKelLine>(page);
  TestContext test(book);
  RecordingSurface canvas;
  DrawBookPage(0, test.context, canvas, 96, 96, 100, 0, 0);
  EXPECT_EQ(test.context.progress(), 10);
  EXPECT_NO_THROW(test.context.throwIfCancelled());
}

// Pages drawn at once are charged in output order: one that counted on work an earlier page
// went on to spend is refused, to be drawn again; one that the output never stood in the way
// of, and that still fits, is charged as drawn.
TEST(OutputAllowance, APageDrawnBesideEarlierOnesIsChargedWhenItsDecisionsHold) {
  OutputAllowance allowance(0);
  const OutputShare start = allowance.share();
  const auto page = [](int place, const OutputShare& share, qint64 objects, bool limited) {
    PageCharge charge;
    charge.place = place;
    charge.share = share;
    charge.spent.objects = objects;
    charge.outputLimitedObjects = limited;
    return charge;
  };
  EXPECT_TRUE(allowance.charge(page(1, start, 600'000, false)));
  EXPECT_TRUE(allowance.charge(page(2, start, 300'000, false)));
  EXPECT_FALSE(allowance.charge(page(3, start, 200'000, false)));  // more than is left
  EXPECT_FALSE(allowance.charge(page(3, start, 50'000, true)));    // refused by the output
  EXPECT_TRUE(allowance.charge(page(3, allowance.share(), 100'000, true)));
  EXPECT_EQ(allowance.share().spent.objects, 1'000'000);
  // Page 1 again: a copy at no cost, when drawn as one.
  EXPECT_FALSE(allowance.charge(page(1, start, 0, false)));
  PageCharge copy = page(1, allowance.share(), 0, false);
  copy.copy = true;
  EXPECT_TRUE(allowance.charge(copy));
  EXPECT_EQ(allowance.share().spent.objects, 1'000'000);
  EXPECT_TRUE(allowance.drawnBefore(1, allowance.share()).has_value());
  EXPECT_FALSE(allowance.drawnBefore(1, start).has_value());
}

}  // namespace
}  // namespace keldoc
