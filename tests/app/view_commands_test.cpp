/*
 * Drives the main window with synthetic keys, wheel events and actions, then reads the outcome
 * from its widgets and state. Two plain tests check the zoom arithmetic; the others share a
 * fixture that writes a document to a temporary folder and shows a window on it. Keys go to the
 * widget holding the focus, so the focus decides what a key does. Drawing, thumbnails and reloads
 * finish in the event loop, so their results are polled with a timeout. Page numbers in the edit
 * and the state count from 1, while the column, the renderer and the thumbnail list count from 0.
 */
#include <QAction>
#include <QDockWidget>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QSet>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "continuous_view.h"
#include "page_renderer.h"
#include "window_fixture.h"
#include "zoom_steps.h"

namespace keldoc {
namespace {

// A percent between two steps moves to its neighbours, so 60 goes up to 67 and down to 50, and the
// ends stay put: 25 out is 25, 400 in is 400. Several percents share a bar position, as 100 and
// 110 do at 2, so the percent cannot be recovered from the bar.
TEST(ZoomSteps, LadderAndBarPositions) {
  struct Case {
    int percent, in, out, bar;
  };
  for (const Case& c :
       {Case{25, 33, 25, 0}, Case{50, 67, 33, 0}, Case{60, 67, 50, 0}, Case{100, 125, 75, 2},
        Case{110, 125, 100, 2}, Case{150, 200, 125, 4}, Case{400, 400, 300, 4}}) {
    SCOPED_TRACE(c.percent);
    EXPECT_EQ(zoomInStep(c.percent), c.in);
    EXPECT_EQ(zoomOutStep(c.percent), c.out);
    EXPECT_EQ(zoomBarPosition(c.percent), c.bar);
  }
}

TEST(ZoomSteps, FitIsTheLargestPercentThatFits) {
  const auto sheetAt = [](int percent) { return QSize(711 * percent / 100, 1006 * percent / 100); };
  // Width ignores the height: at 200 percent the sheet is 1422 wide and 2012 high, far more than
  // the 100 given.
  EXPECT_EQ(fitZoom(ZoomFit::Width, sheetAt, QSize(1422, 100)), 200);
  // Page obeys both sides: the width would allow 200, but at 101 percent the height is 1016, more
  // than 1006.
  EXPECT_EQ(fitZoom(ZoomFit::Page, sheetAt, QSize(1422, 1006)), 100);
  // When even the smallest sheet is too wide, the result is held at the lower limit instead of
  // falling below it.
  EXPECT_EQ(fitZoom(ZoomFit::Width, sheetAt, QSize(10, 10)), kMinZoom);
  EXPECT_EQ(fitZoom(ZoomFit::Width, sheetAt, QSize(100000, 10)), kMaxZoom);
}

class ViewCommands : public WindowTest {
 protected:
  // A shown, active window on a document of `pages` pages, its first drawing done.
  void open(int pages, const QByteArray& attributes = {}) {
    // The file has to exist before the window starts, because start-up already loads the paths it
    // is given.
    path = writeFile("doc.keldoc", documentXml(pages, attributes));
    showWindow({path});
  }
  QScrollBar* bar() const { return display()->verticalScrollBar(); }
  ContinuousView* continuousView() const { return child<ContinuousView>("ContinuousView"); }
  void trigger(const char* action) { child<QAction>(action)->trigger(); }

  // Kept so that a test can start a second window on the same file or look at what became of it.
  QString path;
};

TEST_F(ViewCommands, FocusStartsOnThePage) {
  open(2);
  // The scroll and page key tests below rely on this, as they press keys without setting the focus
  // first.
  EXPECT_EQ(QApplication::focusWidget(), display());
}

TEST_F(ViewCommands, PageKeysScrollAndTurnPagesAtTheSheetsEnds) {
  open(3);
  // Without room to scroll, the 40 pixel step could not be told from a jump to the end.
  ASSERT_GT(bar()->maximum(), 100);
  press(Qt::Key_Down);
  EXPECT_EQ(bar()->value(), 40);
  press(Qt::Key_Up);
  EXPECT_EQ(bar()->value(), 0);
  press(Qt::Key_PageDown);
  EXPECT_EQ(bar()->value(), std::min(bar()->pageStep(), bar()->maximum()));
  // If Page Down already reached the end, the next Space would turn the page; one step back up
  // keeps it on page 1.
  press(Qt::Key_Up);
  press(Qt::Key_Space);
  while (bar()->value() < bar()->maximum()) press(Qt::Key_Space);
  EXPECT_EQ(pageText(), "1");
  press(Qt::Key_Space);  // at the sheet's end: on to the top of the next page
  EXPECT_EQ(pageText(), "2");
  EXPECT_EQ(window->state().nowpage, 2);
  EXPECT_EQ(bar()->value(), 0);
  press(Qt::Key_Space, Qt::ShiftModifier);  // at its top: back to the bottom of page 1
  EXPECT_EQ(pageText(), "1");
  EXPECT_EQ(bar()->value(), bar()->maximum());
  press(Qt::Key_Down);
  EXPECT_EQ(pageText(), "2");
  press(Qt::Key_Up);
  EXPECT_EQ(pageText(), "1");
  press(Qt::Key_PageUp);
  press(Qt::Key_PageUp);
  EXPECT_EQ(pageText(), "1");  // nothing before the first page
}

TEST_F(ViewCommands, HomeAndEndGoToTheFirstAndLastPageUnlessTheEditHasTheFocus) {
  open(5);
  press(Qt::Key_End);
  EXPECT_EQ(pageText(), "5");
  press(Qt::Key_Home);
  EXPECT_EQ(pageText(), "1");
  press(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(window->state().nowpage, 5);
  press(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(window->state().nowpage, 1);

  pageEdit()->setFocus();
  // Setting the text does not turn the page, so the edit says 3 while the window stays on page 1
  // until Return.
  pageEdit()->setText("3");
  press(Qt::Key_End);  // moves the edit's cursor
  EXPECT_EQ(pageText(), "3");
  EXPECT_EQ(window->state().nowpage, 1);
  EXPECT_EQ(pageEdit()->cursorPosition(), 1);
  press(Qt::Key_Return);  // digits and Enter keep their behaviour
  EXPECT_EQ(window->state().nowpage, 3);
}

TEST_F(ViewCommands, ZoomKeysStepFrom25To400AndTheBarShowsTheNearestPosition) {
  open(1);
  QScrollBar* zoomBar = child<QScrollBar>("SB_Zoom");
  press(Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(window->zoomPercent(), 125);
  // Sizes are scaled from the unrounded page and rounded once. A 210 x 297 mm page at 86 dpi is
  // 1005.59 pixels high, times 1.25 gives 1256.99, so 1257; scaling the rounded 1006 would give
  // 1257.5.
  EXPECT_EQ(sheetSize(), QSize(889, 1257));
  EXPECT_EQ(zoomBar->value(), 3);
  // More presses than there are steps left, so the surplus ones check that the zoom stops at 400.
  for (int i = 0; i < 10; ++i) press(Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(window->zoomPercent(), 400);
  EXPECT_EQ(sheetSize(), QSize(2844, 4022));
  EXPECT_EQ(zoomBar->value(), 4);
  press(Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(window->zoomPercent(), 100);
  EXPECT_EQ(zoomBar->value(), 2);
  // Compared after zooming out, to tell a newly drawn pixmap from an old one in a resized label.
  const qint64 before = sheetKey();
  for (int i = 0; i < 10; ++i) press(Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(window->zoomPercent(), 25);
  EXPECT_EQ(sheetSize(), QSize(178, 251));
  EXPECT_EQ(zoomBar->value(), 0);
  EXPECT_NE(sheetKey(), before);
  // The bar stands at 0 here, so this is a real change; QScrollBar emits nothing when set to the
  // value it already has. Position 4 means 150 when chosen, although it also stands for 400 when
  // shown.
  zoomBar->setValue(4);  // the bar's own five positions still rule when moved
  EXPECT_EQ(window->zoomPercent(), 150);
  EXPECT_EQ(sheetSize(), QSize(1067, 1508));
}

TEST_F(ViewCommands, CtrlWheelZoomsAndAPlainWheelStillScrollsSixPixels) {
  open(1);
  const auto wheel = [&](Qt::KeyboardModifiers modifiers, int delta) {
    QWidget* target = display()->viewport();
    // The pixel delta is left empty, so the view has just the angle to go by; 120 is one notch of
    // an ordinary wheel.
    QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
  };
  wheel(Qt::ControlModifier, 120);
  EXPECT_EQ(window->zoomPercent(), 125);
  EXPECT_EQ(bar()->value(), 0);
  wheel(Qt::NoModifier, -120);
  EXPECT_EQ(bar()->value(), 6);
  wheel(Qt::ControlModifier, -120);
  EXPECT_EQ(window->zoomPercent(), 100);
}

TEST_F(ViewCommands, FitWidthFillsTheViewAndFollowsItsSize) {
  open(2);
  window->resize(1400, 900);
  trigger("FitWidth");
  EXPECT_EQ(window->zoomFit(), ZoomFit::Width);
  // The allowed gap grows with the sheet: for one 1300 pixels wide it is 1300 / 100 + 1 = 14
  // pixels. The first condition keeps the surround from being wider than the view.
  const auto filled = [&] {
    const int room = display()->viewport()->width();
    const int surround = child<QWidget>("PImg")->width();
    // Whole percentages: the sheet fills the view to within one percent of its width.
    return surround <= room && surround + sheetSize().width() / 100 + 1 >= room;
  };
  EXPECT_TRUE(filled()) << sheetSize().width() << " in " << display()->viewport()->width();
  EXPECT_EQ(display()->horizontalScrollBar()->maximum(), 0);
  // The fit is a lasting mode, so a new window size must lead to a new zoom without another
  // trigger.
  window->resize(1000, 900);
  EXPECT_TRUE(QTest::qWaitFor(filled, 2000));

  trigger("FitPage");
  EXPECT_EQ(window->zoomFit(), ZoomFit::Page);
  // The whole sheet in sight once the scroll bars have settled (Qt hides them a moment later).
  const auto whole = [&] {
    return child<QWidget>("PImg")->height() <= display()->viewport()->height() &&
           child<QWidget>("PImg")->width() <= display()->viewport()->width();
  };
  EXPECT_TRUE(QTest::qWaitFor(whole, 2000));
  EXPECT_EQ(bar()->maximum(), 0);
  child<QScrollBar>("SB_Zoom")->setValue(0);  // a chosen zoom ends the fit
  EXPECT_EQ(window->zoomFit(), ZoomFit::None);
  // The action's check mark has to go along with the mode, or the menu would show a fit that no
  // longer applies.
  EXPECT_FALSE(child<QAction>("FitPage")->isChecked());
}

TEST_F(ViewCommands, NarrowSheetIsCentred) {
  open(1);
  window->resize(1600, 900);
  QTest::qWait(10);
  const QRect sheet = child<QWidget>("PImg")->geometry();
  const int room = display()->viewport()->width();
  // QRect::right() is the last column inside the rectangle, hence the extra 1. A sheet 711 wide in
  // a room of 1580 can lie at 434 to 1144, leaving 434 on the left and 435 on the right, so a
  // difference of one is accepted.
  EXPECT_NEAR(sheet.left(), room - sheet.right() - 1, 1);
}

// A continuous view of many pages draws only what is in sight and one page ahead.
TEST_F(ViewCommands, ContinuousViewDrawsOnlyThePagesInView) {
  open(10000);
  QSet<int> drawn;
  // Connected before the column is switched on, so that the first drawings are counted too. With
  // the window as context the lambda runs in the window's thread, so the set needs no lock.
  QObject::connect(&continuousView()->renderer(), &PageRenderer::rendered, window.get(),
                   [&](int index) { drawn.insert(index); });
  trigger("Continuous");
  EXPECT_TRUE(window->continuous());
  EXPECT_TRUE(QTest::qWaitFor([&] { return drawn.size() >= 2; }, 5000));
  // Leaves time for surplus drawings to arrive before the exact set is compared.
  QTest::qWait(100);
  EXPECT_EQ(drawn, QSet<int>({0, 1}));

  pageEdit()->setText("5000");
  QTest::keyClick(pageEdit(), Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return drawn.contains(4999) && drawn.contains(5000); }, 5000));
  EXPECT_EQ(continuousView()->pageInView(), 4999);
  // Far pages are dropped: memory stays bounded.
  EXPECT_LE(continuousView()->keptPages().size(), 3);
  EXPECT_FALSE(continuousView()->keptPages().contains(0));
  // The first two pages, the two around the target and two to spare: the jump must not draw the
  // thousands of pages in between.
  EXPECT_LE(drawn.size(), 6);

  // The number was typed into the edit, so the focus is moved to the column for Page Down to
  // scroll it.
  continuousView()->setFocus();
  for (int i = 0; i < 3; ++i) press(Qt::Key_PageDown);
  EXPECT_EQ(pageText(), QString::number(continuousView()->pageInView() + 1));
  EXPECT_GT(window->state().nowpage, 5000);
  press(Qt::Key_End);
  EXPECT_EQ(pageText(), "10000");
  child<QAction>("Continuous")->trigger();  // back to one page at a time, on the same page
  EXPECT_EQ(display()->isVisible(), true);
  EXPECT_EQ(window->state().nowpage, 10000);
}

// The column is remembered: a document opened in it has never been drawn on the sheet.
TEST_F(ViewCommands, LeavingTheColumnOfADocumentOpenedInItDrawsTheSheet) {
  open(3);
  trigger("Continuous");
  window->close();
  // Settings are cleared in the fixture's constructor, once per test, so this second window starts
  // with what the first one remembered.
  showWindow({path});
  // If the column were not restored, the trigger below would switch it on instead of leaving it.
  ASSERT_TRUE(window->continuous());
  press(Qt::Key_End);
  trigger("Continuous");
  EXPECT_FALSE(window->continuous());
  EXPECT_EQ(pageText(), "3");
  const QImage sheet = display()->sheet();
  EXPECT_EQ(sheet.size(), QSize(711, 1006));
  // Inside the page's black square, 20 to 70 mm from the top left.
  EXPECT_EQ(sheet.pixel(sheet.width() * 45 / 210, sheet.height() * 45 / 297), qRgb(0, 0, 0));
}

// The wheel goes on past the sheet's ends as the page keys do, and Ctrl+Home shows the very top.
TEST_F(ViewCommands, WheelTurnsPagesAtTheSheetsEndsAndCtrlHomeGoesToTheTop) {
  open(3);
  const auto wheel = [this](int angle) {
    QWidget* target = display()->viewport();
    QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, angle),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
  };
  ASSERT_GT(bar()->maximum(), 100);
  // A notch moves 6 pixels and 3 are left, so the first one is cut short at the end and must not
  // turn the page as well.
  bar()->setValue(bar()->maximum() - 3);
  wheel(-120);
  EXPECT_EQ(bar()->value(), bar()->maximum());
  EXPECT_EQ(pageText(), "1");
  wheel(-120);  // at the end: on to the top of page 2
  EXPECT_EQ(pageText(), "2");
  EXPECT_EQ(bar()->value(), 0);
  wheel(120);  // at its top: back to the bottom of page 1
  EXPECT_EQ(pageText(), "1");
  EXPECT_EQ(bar()->value(), bar()->maximum());

  press(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(pageText(), "1");
  EXPECT_EQ(bar()->value(), 0);
  press(Qt::Key_End, Qt::ControlModifier);
  // Starting from the bottom of the last page shows that Ctrl+Home resets the scroll position too,
  // not just the page.
  bar()->setValue(bar()->maximum());
  press(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(pageText(), "1");
  EXPECT_EQ(bar()->value(), 0);
}

TEST_F(ViewCommands, ThumbnailClickGoesToItsPage) {
  open(6);
  trigger("Thumbnails");
  auto* list = child<QListView>("ThumbnailList");
  ASSERT_TRUE(list->isVisible());
  EXPECT_EQ(list->model()->rowCount(), 6);
  EXPECT_EQ(list->currentIndex().row(), 0);
  const QModelIndex fourth = list->model()->index(3, 0);
  // The click needs a point inside the viewport, and the fourth row may lie below it until
  // scrolled to.
  list->scrollTo(fourth);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(fourth).center());
  EXPECT_EQ(pageText(), "4");
  EXPECT_EQ(window->state().nowpage, 4);
  // Pictures arrive from the worker thread and are not blank.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // The sample point, a quarter across and a fifth down, is about 52 and 59 mm on the page,
        // inside the black square. It stays white until the real picture has arrived.
        const QVariant picture = list->model()->index(3, 0).data(Qt::DecorationRole);
        const QImage image = picture.value<QIcon>().pixmap(150).toImage();
        return !image.isNull() &&
               image.pixel(image.width() / 4, image.height() / 5) != qRgb(255, 255, 255);
      },
      5000));
  // The other direction: turning the page by key moves the selection in the list.
  press(Qt::Key_End);
  EXPECT_EQ(list->currentIndex().row(), 5);
}

TEST_F(ViewCommands, ChangedFileIsReadAgainOnTheSamePageAndZoom) {
  open(4, "title=\"Before\"");
  press(Qt::Key_End);
  press(Qt::Key_Plus, Qt::ControlModifier);
  // Same path, new content: nothing is pressed here, so the reload has to come from watching the
  // file.
  writeFile("doc.keldoc", documentXml(6, "title=\"After\""));
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->windowTitle() == "After"; }, 5000));
  EXPECT_EQ(countText(), "/6");
  EXPECT_EQ(pageText(), "4");
  EXPECT_EQ(window->zoomPercent(), 125);
  EXPECT_EQ(sheetSize(), QSize(889, 1257));

  writeFile("doc.keldoc", documentXml(2, "title=\"F5\""));
  press(Qt::Key_F5);  // at once, before the watcher settles
  waitForLoad();
  EXPECT_EQ(window->windowTitle(), "F5");
  EXPECT_EQ(pageText(), "2");  // the page kept within the shorter document
  EXPECT_TRUE(errors.isEmpty()) << errors.value(0).toStdString();
}

// An editor or a copy writes the file in pieces: each settled piece fails to load, and the
// user meets one box, which goes once the whole file is read.
TEST_F(ViewCommands, FailedReloadsShowOneBoxUntilOneSucceeds) {
  open(2, "title=\"Before\"");
  const auto openBoxes = [] {
    QList<QMessageBox*> boxes;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) boxes << box;
    return boxes;
  };
  const QByteArray whole = documentXml(5, "title=\"After\"");
  for (int piece = 1; piece <= 3; ++piece) {
    // Each of the first three quarters lacks the closing root tag, so none of them is well-formed
    // XML.
    writeFile("doc.keldoc", whole.left(whole.size() * piece / 4));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !openBoxes().isEmpty(); }, 5000)) << piece;
    // From the second piece on a box is already open and the wait above returns at once. This
    // pause gives the next failed load time to put up a second box.
    QTest::qWait(400);
    ASSERT_EQ(openBoxes().size(), 1) << piece;
  }
  EXPECT_TRUE(openBoxes().constFirst()->text().contains("doc.keldoc"))
      << openBoxes().constFirst()->text().toStdString();
  // The box was found among the top-level widgets and did not go through the recorded error hook,
  // so that list stays empty.
  EXPECT_TRUE(errors.isEmpty()) << errors.value(0).toStdString();
  EXPECT_EQ(window->windowTitle(), "Before");
  writeFile("doc.keldoc", whole);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->windowTitle() == "After"; }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return openBoxes().isEmpty(); }, 2000));
  EXPECT_EQ(countText(), "/5");
}

TEST_F(ViewCommands, DeletedDocumentIsNotWatched) {
  open(2, "delete=\"1\" cansave=\"1\"");
  ASSERT_FALSE(QFileInfo::exists(path));
  EXPECT_TRUE(window->documentPath().isEmpty());
  // A new file at the old path has five pages, so a reload by the watcher or by F5 would show up
  // in the count.
  writeFile("doc.keldoc", documentXml(5));
  QTest::qWait(600);
  press(Qt::Key_F5);
  EXPECT_EQ(countText(), "/2");
}

TEST_F(ViewCommands, SecondWindowRestoresTheSettings) {
  open(3);
  window->resize(1000, 700);
  trigger("FitWidth");
  trigger("Continuous");
  trigger("Thumbnails");
  const QString other = writeFile("other.keldoc", documentXml(1));
  const QString gone = writeFile("gone.keldoc", documentXml(2));
  // The answers are taken in order: the first Ctrl+O gets the one-page file, the second the
  // two-page file.
  dialogAnswers = {other, gone};
  press(Qt::Key_O, Qt::ControlModifier);
  waitForLoad();
  EXPECT_EQ(countText(), "/1");
  press(Qt::Key_O, Qt::ControlModifier);
  waitForLoad();
  EXPECT_EQ(countText(), "/2");
  // Deleted after it was opened, so it has been remembered but no longer exists when the next
  // window lists it.
  QFile::remove(gone);
  window->close();

  startWindow({path});
  window->show();
  EXPECT_EQ(window->size(), QSize(1000, 700));
  EXPECT_EQ(window->zoomFit(), ZoomFit::Width);
  EXPECT_TRUE(window->continuous());
  // The column holds the document's three sheets, each as wide as the view allows.
  EXPECT_TRUE(QTest::qWaitFor([&] { return continuousView()->keptPages().size() >= 1; }, 5000));
  EXPECT_GT(continuousView()->verticalScrollBar()->maximum(), 3 * 500);
  EXPECT_TRUE(child<QAction>("Thumbnails")->isChecked());
  QMenu* recent = child<QMenu>("RecentFiles");
  // Emitted by hand because the menu is not popped up here.
  emit recent->aboutToShow();
  QStringList entries;
  for (QAction* entry : recent->actions()) entries.append(entry->toolTip());
  // Newest first: the second window has just opened the first document again, which puts it ahead
  // of the other one.
  EXPECT_EQ(entries, QStringList({path, other}));  // the missing file is dropped
  recent->actions().constLast()->trigger();
  waitForLoad();
  EXPECT_EQ(countText(), "/1");
  // Hand-offs to the desktop are recorded here, so an empty list shows that the entry was loaded
  // in this window.
  EXPECT_EQ(handedOff, QStringList());
  child<QAction>("A_Open")->trigger();
  // The calls add up over both windows: two from the first and this one. No answer is left, so the
  // dialog returns an empty string.
  ASSERT_EQ(dialogCalls.size(), 3);
  // The suggested name is the last one chosen in the dialog, not the one opened from the recent
  // files since.
  EXPECT_EQ(dialogCalls[2].fileName, "gone.keldoc");
}

TEST_F(ViewCommands, EmptyWindowShowsAHintAndOtherRootsAreNamed) {
  startWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const auto hintDrawn = [&] {
    const QImage view = display()->viewport()->grab().toImage();
    const QColor surround = display()->palette().color(QPalette::Button);
    // Starts below the sheet's surround, so a pixel that differs from the background belongs to
    // the hint and not to a page.
    for (int y = child<QWidget>("PImg")->height(); y < view.height(); ++y)
      for (int x = 0; x < view.width(); ++x)
        if (view.pixelColor(x, y) != surround) return true;
    return false;
  };
  EXPECT_TRUE(hintDrawn());
  dialogAnswers = {writeFile("page.html", "<html><page/></html>")};
  trigger("A_Open");
  waitForLoad();
  EXPECT_TRUE(window->statusBar()->currentMessage().contains("page.html"));
  EXPECT_TRUE(hintDrawn());
  dialogAnswers = {writeFile("doc.keldoc", documentXml(1))};
  trigger("A_Open");
  waitForLoad();
  EXPECT_FALSE(hintDrawn());
}

TEST_F(ViewCommands, FullScreenAndCloseKeys) {
  open(1);
  press(Qt::Key_F11);
  EXPECT_TRUE(window->windowState() & Qt::WindowFullScreen);
  press(Qt::Key_F11);
  EXPECT_FALSE(window->windowState() & Qt::WindowFullScreen);
  press(Qt::Key_W, Qt::ControlModifier);
  EXPECT_FALSE(window->isVisible());
  // Closing merely hid the window, which the fixture still owns, so it can be shown again for the
  // second key.
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  press(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace keldoc
