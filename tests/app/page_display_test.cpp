/*
 * Drives a viewer window through its own widgets and checks which page it shows, at what size, and
 * whether the sheet was drawn again. A test starts the window on a generated document with show(),
 * sends it clicks, keys, focus changes or wheel turns, then reads the page edit, nowpage and the
 * sheet. The page edit and nowpage can differ while a number is being typed, and several tests
 * turn on that gap. A changed sheetKey() stands for a redraw, so the key is taken before the
 * action it judges.
 */
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include "window_fixture.h"

namespace keldoc {
namespace {

class PageDisplayTest : public WindowTest {
 protected:
  // A window showing a document of `pages` pages.
  void show(int pages, const QByteArray& attributes = {}) {
    startWindow({writeFile("doc.keldoc", documentXml(pages, attributes))});
  }
  // A click delivered through the application, as a user's is.
  void click(const char* name) {
    QToolButton* button = child<QToolButton>(name);
    const QPointF at = button->rect().center();
    // buttons() holds the state after the event, so the press carries the left button and the
    // release carries none.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, button->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier);
      QApplication::sendEvent(button, &event);
    }
  }
  // Stops short of Enter, so the number stands in the edit without being confirmed; an empty text
  // leaves the edit empty.
  void typeInPageEdit(const QString& text) {
    pageEdit()->clear();
    QTest::keyClicks(pageEdit(), text);
  }
  void setZoomPosition(int position) { child<QScrollBar>("SB_Zoom")->setValue(position); }
  // An image without pixels counts as blank too, so a test expecting a blank sheet checks its size
  // as well.
  bool sheetIsBlank() const {
    const QImage sheet = display()->sheet();
    for (int y = 0; y < sheet.height(); ++y)
      for (int x = 0; x < sheet.width(); ++x)
        if (sheet.pixel(x, y) != qRgb(255, 255, 255)) return false;
    return true;
  }
};

TEST_F(PageDisplayTest, SheetFollowsPaperAndZoom) {
  show(1);
  // A4 at 86 dpi and 100 %: 210 / 25.4 * 86 = 711 and 297 / 25.4 * 86 = 1006. Zoom position 0
  // halves this and position 4 gives one and a half times as much; PImg stays 80 pixels larger
  // each way.
  EXPECT_EQ(sheetSize(), QSize(711, 1006));
  EXPECT_EQ(child<QWidget>("PImg")->size(), QSize(791, 1086));
  EXPECT_EQ(child<QWidget>("Image1")->pos(), QPoint(11, 20));
  EXPECT_FALSE(sheetIsBlank());
  setZoomPosition(0);
  EXPECT_EQ(sheetSize(), QSize(356, 503));
  EXPECT_EQ(child<QWidget>("PImg")->size(), QSize(436, 583));
  setZoomPosition(4);
  EXPECT_EQ(sheetSize(), QSize(1067, 1508));
}

TEST_F(PageDisplayTest, LandscapeExchangesTheSides) {
  show(1, "orientation=\"2\"");
  EXPECT_EQ(sheetSize(), QSize(1006, 711));
}

TEST_F(PageDisplayTest, ButtonsStopAtTheFirstAndLastPage) {
  show(3);
  const qint64 first = sheetKey();
  click("SB_RR");
  click("SB_R");
  EXPECT_EQ(sheetKey(), first);
  EXPECT_EQ(pageText(), "1");

  click("SB_F");
  EXPECT_EQ(pageText(), "2");
  EXPECT_EQ(window->state().nowpage, 2);
  click("SB_FF");
  EXPECT_EQ(pageText(), "3");
  const qint64 last = sheetKey();
  EXPECT_NE(last, first);
  click("SB_F");
  click("SB_FF");
  EXPECT_EQ(sheetKey(), last);
  EXPECT_EQ(window->state().nowpage, 3);

  click("SB_R");
  EXPECT_EQ(pageText(), "2");
  click("SB_RR");
  EXPECT_EQ(pageText(), "1");
  EXPECT_EQ(window->state().nowpage, 1);
}

TEST_F(PageDisplayTest, OnePageDocumentIgnoresEveryButton) {
  show(1);
  const qint64 shown = sheetKey();
  for (const char* button : {"SB_RR", "SB_R", "SB_F", "SB_FF"}) click(button);
  EXPECT_EQ(sheetKey(), shown);
  EXPECT_EQ(pageText(), "1");
}

TEST_F(PageDisplayTest, EnterGoesToATypedPageInRange) {
  show(10);
  struct Case {
    const char* typed;
    int nowpage;
    bool redrawn;
  };
  // The cases share one window and build on each other: the three refused entries must fall back
  // to page 3, which the first case reached.
  for (const Case& c : {Case{"3", 3, true}, Case{"0", 3, false}, Case{"11", 3, false},
                        Case{"", 3, false}, Case{"10", 10, true}}) {
    SCOPED_TRACE(c.typed);
    const qint64 before = sheetKey();
    typeInPageEdit(c.typed);
    QTest::keyClick(pageEdit(), Qt::Key_Return);
    EXPECT_EQ(window->state().nowpage, c.nowpage);
    EXPECT_EQ(pageText(), QString::number(c.nowpage));
    // The number is left selected, so that the next typing replaces it.
    EXPECT_EQ(pageEdit()->selectedText(), pageText());
    EXPECT_EQ(sheetKey() != before, c.redrawn);
  }
}

TEST_F(PageDisplayTest, ButtonsTakeTheTypedNumberWithoutEnter) {
  show(10);
  typeInPageEdit("7");
  // The step counts from the typed 7, not from page 1, which is still shown.
  click("SB_F");
  EXPECT_EQ(pageText(), "8");
  EXPECT_EQ(window->state().nowpage, 8);
}

TEST_F(PageDisplayTest, LeavingTheEditPutsBackTheShownPage) {
  show(10);
  typeInPageEdit("5");
  // Sent straight to the edit, so the test needs no active window or real focus.
  QFocusEvent toWindow(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(pageEdit(), &toWindow);
  EXPECT_EQ(pageText(), "5");  // still typing after switching windows
  QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(pageEdit(), &tab);
  EXPECT_EQ(pageText(), "1");
  EXPECT_EQ(window->state().nowpage, 1);
}

TEST_F(PageDisplayTest, EmptyPageEditIsReportedByButtonsAndZoom) {
  show(3);
  const qint64 shown = sheetKey();
  pageEdit()->clear();
  click("SB_F");
  // End takes the zoom bar to its maximum, 4. The bar keeps that position even though the page
  // could not be redrawn.
  QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
  QApplication::sendEvent(child<QScrollBar>("SB_Zoom"), &end);
  EXPECT_EQ(child<QScrollBar>("SB_Zoom")->value(), 4);
  // The same message twice: once for the button, once for the zoom bar.
  EXPECT_EQ(errors, QStringList(2, "The page number box holds no page number: type one first."));
  EXPECT_EQ(sheetKey(), shown);
  EXPECT_EQ(window->state().nowpage, 1);
}

TEST_F(PageDisplayTest, StartPageOutsideTheBookShowsABlankSheet) {
  // Just below the range, beyond it, and the lowest int, from which subtracting one would
  // overflow.
  for (const char* start : {"0", "7", "-2147483648"}) {
    SCOPED_TRACE(start);
    show(3, QByteArray("page=\"") + start + "\"");
    // The edit shows at most five characters: -2147483648 appears as -2147.
    EXPECT_EQ(pageText(), QString::fromLatin1(start).left(5));
    EXPECT_EQ(sheetSize(), QSize(711, 1006));
    EXPECT_TRUE(sheetIsBlank());
  }
  show(3, "page=\"0\"");
  click("SB_F");
  EXPECT_EQ(pageText(), "1");
  EXPECT_FALSE(sheetIsBlank());
}

TEST_F(PageDisplayTest, ZoomRedrawsThePageInTheEdit) {
  show(3);
  click("SB_F");
  setZoomPosition(0);
  EXPECT_EQ(sheetSize(), QSize(356, 503));
  EXPECT_EQ(pageText(), "2");
}

TEST_F(PageDisplayTest, EveryWheelEventScrollsSixPixels) {
  show(2);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QScrollBar* bar = display()->verticalScrollBar();
  // Leaves room for the largest value expected below, 24, so the end of the bar cannot cut a step
  // short.
  ASSERT_GT(bar->maximum(), 100);
  const auto wheel = [](QWidget* target, QPoint angle) {
    QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), angle,
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
  };
  wheel(display()->viewport(), QPoint(0, -120));
  EXPECT_EQ(bar->value(), 6);
  // Each event counts as a full step whatever its angle: 6 + 3 * 6 = 24, and the double turn of
  // 240 that follows takes back only 6.
  for (int i = 0; i < 3; ++i) wheel(display()->viewport(), QPoint(0, -8));  // fine-grained wheel
  EXPECT_EQ(bar->value(), 24);
  wheel(display()->viewport(), QPoint(0, 240));
  EXPECT_EQ(bar->value(), 18);
  wheel(display()->viewport(), QPoint(-120, 0));  // horizontal only
  EXPECT_EQ(bar->value(), 18);
  wheel(child<QScrollBar>("SB_Zoom"), QPoint(0, -120));  // over the zoom bar
  EXPECT_EQ(bar->value(), 24);
  EXPECT_EQ(child<QScrollBar>("SB_Zoom")->value(), 2);
  // Less than one step from the top: 3 - 6 is held at 0.
  bar->setValue(3);
  wheel(display()->viewport(), QPoint(0, 120));
  EXPECT_EQ(bar->value(), 0);
}

// Run with QT_SCALE_FACTOR=2 by its own ctest entry; skipped elsewhere.
using HighDpi = PageDisplayTest;

TEST_F(HighDpi, SheetKeepsItsLogicalSizeAtTwiceThePixels) {
  // The skip leaves the test body at once, so nothing below runs on an ordinary screen.
  if (qApp->devicePixelRatio() < 2) GTEST_SKIP() << "needs a screen of device-pixel ratio 2";
  show(1);
  EXPECT_EQ(window->dx(), 86);
  EXPECT_EQ(sheetSize(), QSize(711, 1006));
  const QImage sheet = display()->sheet();
  // Twice 711 x 1006 in device pixels, while the logical size and dx() stay as on an ordinary
  // screen.
  EXPECT_EQ(sheet.size(), QSize(1422, 2012));
  EXPECT_EQ(sheet.devicePixelRatio(), 2);
}

}  // namespace
}  // namespace keldoc
