/*
 * Checks how the main window takes in documents from the command line, from drops and from the
 * Open dialog, and what it shows after a load that completes, fails or is cancelled. Each test
 * writes its documents through the fixture, starts the window and then reads labels, caption,
 * sheet size and the fixture's records of errors, hand-overs and dialog calls. A drop or an Open
 * command only begins a load, so a test must call waitForLoad before it looks at the result. Tests
 * about overlapping or cancelled loads leave that wait out on purpose and act while the window is
 * still loading.
 */
#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWindow>

#include "window_fixture.h"

namespace keldoc {
namespace {

// Drops the files on the window as the desktop would, without waiting for a load.
void dropOnly(QWidget& target, const QStringList& paths) {
  QList<QUrl> urls;
  for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
  QMimeData mime;
  mime.setUrls(urls);
  // The enter event has to come first: QApplication passes a drop on to the widget that took the
  // drag enter before it. Both events only point to the mime data, which works here because
  // sendEvent returns after the handlers have run.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &enter);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &drop);
}

class MainWindow : public WindowTest {
 protected:
  // Drops the files and waits until what they load is shown.
  void drop(QWidget& target, const QStringList& paths) {
    dropOnly(target, paths);
    // The drop event returns while the load may still be running; without this wait the checks
    // would read the window's previous state.
    waitForLoad();
  }
  // A document long enough to read for a while on any machine.
  QString longDocument(const QByteArray& attributes = {}) {
    // The attributes go on the root element, and the count gives 100000 pages. Tests that need a
    // load still in progress assert loading() right after the drop where they depend on it.
    return writeFile("long.keldoc", documentXml(100000, attributes));
  }
};

TEST_F(MainWindow, StartsEmptyWithoutArguments) {
  TFKelDocMain& w = startWindow();
  EXPECT_TRUE(started);
  EXPECT_EQ(pageText(), "0");
  EXPECT_EQ(countText(), "/0");
  EXPECT_EQ(w.windowTitle(), "KelDoc");
  EXPECT_EQ(w.state().CurrentBook, nullptr);
  EXPECT_TRUE(w.acceptDrops());
  EXPECT_EQ(w.dx(), 86);  // the offscreen screen has 96 logical pixels per inch
  EXPECT_EQ(w.dy(), 86);
  EXPECT_TRUE(handedOff.isEmpty());
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(MainWindow, FirstArgumentWithoutTheExtensionEndsTheProgram) {
  const QString b = writeFile("b.keldoc", documentXml(1));
  // a.txt holds a valid document, so its name alone decides. The valid b.keldoc behind it is not
  // handed to the desktop either.
  startWindow({writeFile("a.txt", documentXml(1)), b});
  EXPECT_FALSE(started);
  EXPECT_TRUE(handedOff.isEmpty());
  EXPECT_EQ(window->state().CurrentBook, nullptr);
}

TEST_F(MainWindow, FurtherArgumentsGoToTheDesktopBeforeTheFirstIsLoaded) {
  // The upper-case extension must be accepted as well, and page="2" makes the document open on its
  // second page.
  const QString a = writeFile("A.KELDOC", documentXml(3, "page=\"2\" title=\"First\""));
  startWindow({a, "b.keldoc", "c.txt", "/tmp/d.KELDOC"});
  ASSERT_TRUE(started);
  // c.txt is left out without stopping the arguments after it, and the names are passed on exactly
  // as given, relative or absolute.
  EXPECT_EQ(handedOff, QStringList({"b.keldoc", "/tmp/d.KELDOC"}));
  // One entry for each hand-over: both happened while the window had no document yet.
  EXPECT_EQ(handedOffWhileEmpty, QList<bool>({true, true}));
  EXPECT_EQ(pageCount(), 3);
  EXPECT_EQ(pageText(), "2");
  EXPECT_EQ(countText(), "/3");
  EXPECT_EQ(window->windowTitle(), "First");
  // The sheet may get its size only after the start has returned, so the size is polled for up to
  // two seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return sheetSize() == QSize(711, 1006); }, 2000));
}

TEST_F(MainWindow, CaptionShowsTheTitleAsWritten) {
  // Qt treats [*] in a window title as the place of its modified marker and drops it, unless it is
  // doubled. An unescaped title would therefore lose these characters. The &amp; is plain XML
  // escaping for a single &.
  startWindow({writeFile("a.keldoc", documentXml(1, "title=\"Plan [*] &amp; [*][*]\""))});
  window->show();
  // The caption is read from the native window because windowTitle() would return the text before
  // Qt has resolved the [*] marks. That window exists only after show().
  EXPECT_EQ(window->windowHandle()->title(), "Plan [*] & [*][*]");
}

TEST_F(MainWindow, StatusBarNamesAPageThatALimitCutShort) {
  QByteArray frames;
  // Each frame draws the next one: f0 draws f1, f1 draws f2, and so on to f99. The page draws f0,
  // so the chain runs past the limit of 64 named in the message.
  for (int i = 0; i < 100; ++i)
    frames += QStringLiteral("<frame name=\"f%1\"><drawframe name=\"f%2\"/></frame>")
                  .arg(i)
                  .arg(i + 1)
                  .toUtf8();
  startWindow({writeFile("deep.keldoc",
                         "<keldoc>" + frames + "<page><drawframe name=\"f0\"/></page></keldoc>")});
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return window->statusBar()->currentMessage() ==
               "page 1 was drawn in part: its frames nest more than 64 deep";
      },
      2000))
      << window->statusBar()->currentMessage().toStdString();
}

TEST_F(MainWindow, MalformedDocumentOnTheCommandLineLeavesAnEmptyWindow) {
  // The page element is never closed, so this is not well-formed XML.
  const QString bad = writeFile("bad.keldoc", "<keldoc><page></keldoc>");
  startWindow({bad});
  ASSERT_TRUE(started);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("bad.keldoc")) << errors[0].toStdString();
  EXPECT_EQ(pageText(), "0");
  EXPECT_EQ(countText(), "/0");
  EXPECT_TRUE(window->acceptDrops());
  // Nothing is expected to change here, so there is no condition to poll for; a fixed wait gives a
  // late resize the time to show itself.
  QTest::qWait(120);
  EXPECT_EQ(sheetSize(), QSize(105, 105));
}

TEST_F(MainWindow, DropHandsFurtherDocumentsToTheDesktopAndSkipsOtherFiles) {
  startWindow();
  const QString x = writeFile("x.txt", documentXml(1));
  const QString y = writeFile("y.keldoc", documentXml(1));
  // The first place in the drop is the one this window would load. x.txt fails there by its
  // extension, and y.keldoc does not move up into its place: it goes to the desktop and the window
  // stays empty.
  drop(*window, {x, y});
  EXPECT_EQ(window->state().CurrentBook, nullptr);
  EXPECT_EQ(handedOff, QStringList({y}));
  EXPECT_EQ(pageText(), "0");
}

TEST_F(MainWindow, DroppedDocumentReplacesTheShownOne) {
  // This document allows saving and has a title, the next one has neither, so anything carried
  // over between them would show.
  startWindow({writeFile("a.keldoc", documentXml(3, "title=\"A\" cansave=\"1\""))});
  drop(*window, {writeFile("b.keldoc", documentXml(5, "page=\"4\""))});
  EXPECT_EQ(pageCount(), 5);
  EXPECT_EQ(window->state().nowpage, 4);
  EXPECT_EQ(pageText(), "4");
  EXPECT_EQ(countText(), "/5");
  EXPECT_EQ(window->windowTitle(), "KelDoc");  // no title of its own: not A's
  EXPECT_EQ(sheetSize(), QSize(711, 1006));
  // The permission to save belonged to the first document and must end with it.
  EXPECT_FALSE(child<QAction>("A_Save")->isEnabled());
}

TEST_F(MainWindow, DropOfAnotherRootShowsTheOldDocumentFromItsFirstPage) {
  startWindow({writeFile("a.keldoc", documentXml(3, "page=\"3\" title=\"A\""))});
  const TKelBook* book = window->state().CurrentBook.get();
  drop(*window, {writeFile("other.keldoc", "<html><page/></html>")});
  // The same book object is kept, not a copy that was read again.
  EXPECT_EQ(window->state().CurrentBook.get(), book);
  // The old document was on page 3; the refused drop still sends it back to page 1.
  EXPECT_EQ(window->state().nowpage, 1);
  EXPECT_EQ(pageText(), "1");
  EXPECT_EQ(countText(), "/3");
  EXPECT_EQ(window->windowTitle(), "A");
  EXPECT_EQ(sheetSize(), QSize(711, 1006));
  // A well-formed file with another root is turned down silently, unlike a malformed one, which is
  // reported.
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(MainWindow, MalformedDropIsReportedAndLeavesWhatTheLoaderBuilt) {
  startWindow({writeFile("a.keldoc", documentXml(2, "title=\"A\" page=\"2\""))});
  // The fault sits in the third page, after one good rectangle. Reading stops there, so the fourth
  // page never gets into the book.
  const QByteArray broken =
      "<keldoc title=\"B\"><page/><page/>"
      "<page><rect/><rect fill=\"orange\"/></page><page/></keldoc>";
  drop(*window, {writeFile("broken.keldoc", broken), writeFile("next.keldoc", documentXml(1))});
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("broken.keldoc")) << errors[0].toStdString();
  EXPECT_TRUE(errors[0].contains("orange")) << errors[0].toStdString();
  // The new book holds what came before the fault; the labels and caption
  // still describe the old document, and the rest of the drop is dropped.
  ASSERT_EQ(pageCount(), 3);
  // Pages count from 0 here, so this is the third page, holding only the rectangle before the
  // faulty one.
  EXPECT_EQ(window->state().CurrentBook->page(2)->Items().size(), 1u);
  EXPECT_EQ(window->state().title, "B");
  EXPECT_EQ(window->windowTitle(), "A");
  EXPECT_EQ(countText(), "/2");
  EXPECT_EQ(pageText(), "2");
  EXPECT_TRUE(handedOff.isEmpty());
}

TEST_F(MainWindow, DroppedNameIsUsedWhole) {
  startWindow();
  // Each round adds 61 characters, so five rounds give 305. The path as a whole passes 255
  // characters while each folder name stays at 60, short enough for common file systems.
  QString folder;
  while (folder.size() < 300) folder += QString(60, QLatin1Char('d')) + "/";
  const QString path = writeFile(folder + "long.keldoc", documentXml(2));
  ASSERT_GT(path.size(), 255);
  drop(*window, {path});
  EXPECT_TRUE(errors.isEmpty()) << errors.value(0).toStdString();
  EXPECT_EQ(pageCount(), 2);
}

TEST_F(MainWindow, OpenDialogReopensWhereTheLastFileWasChosen) {
  startWindow();
  const QString a = writeFile("docs/a.keldoc", documentXml(2, "page=\"2\""));
  // One answer for each dialog in turn: a file, an empty name for a cancelled dialog, and a path
  // where no file exists.
  dialogAnswers = {a, QString(), dir.filePath("docs/missing.keldoc")};
  QAction* open = child<QAction>("A_Open");
  open->trigger();
  waitForLoad();
  EXPECT_EQ(pageCount(), 2);
  EXPECT_EQ(pageText(), "2");
  EXPECT_EQ(sheetSize(), QSize(711, 1006));
  open->trigger();  // cancelled
  open->trigger();  // a file that does not exist
  ASSERT_EQ(dialogCalls.size(), 3);
  EXPECT_EQ(dialogCalls[0].folder, "");
  EXPECT_EQ(dialogCalls[0].fileName, "");
  EXPECT_EQ(dialogCalls[1].folder, dir.filePath("docs"));
  EXPECT_EQ(dialogCalls[1].fileName, "a.keldoc");
  // The cancelled dialog in between has not cleared the remembered name.
  EXPECT_EQ(dialogCalls[2].fileName, "a.keldoc");
  EXPECT_EQ(pageCount(), 2);
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(MainWindow, OpenCommandLoadsAnyExtension) {
  startWindow();
  // Arguments and drops are chosen by extension, but a file picked in the dialog is loaded
  // whatever it is called.
  dialogAnswers = {writeFile("document.xml", documentXml(4))};
  child<QAction>("A_Open")->trigger();
  waitForLoad();
  EXPECT_EQ(countText(), "/4");
}

// A long document loads while the window goes on painting and answering: a timer on the window's
// thread keeps its pace, and the status bar shows the load for as long as it runs.
TEST_F(MainWindow, WindowAnswersWhileALongDocumentLoads) {
  startWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const QString path = longDocument("title=\"Long\"");
  QProgressBar* progress = child<QProgressBar>("LoadProgress");
  QElapsedTimer clock;
  qint64 longestGap = 0;
  qint64 handOverGap = 0;
  int ticks = 0;
  int ticksShowingTheLoad = 0;
  QTimer pace;
  pace.setInterval(5);
  QObject::connect(&pace, &QTimer::timeout, [&] {
    // The tick after the load waited for the window to take the book in as well.
    qint64& gap = window->loading() ? longestGap : handOverGap;
    // restart() returns the milliseconds since the previous tick and begins the next measurement,
    // so a blocked window thread shows up as one long gap.
    gap = std::max(gap, clock.restart());
    ++ticks;
    if (window->loading() && progress->isVisible() &&
        window->statusBar()->currentMessage().contains("long.keldoc"))
      ++ticksShowingTheLoad;
  });
  // drop() would wait for the load to end before the timer had even started.
  dropOnly(*window, {path});
  ASSERT_TRUE(window->loading());
  // Started after the drop, so the first gap does not include the time the drop itself took.
  clock.start();
  pace.start();
  waitForLoad();
  pace.stop();
  ASSERT_EQ(pageCount(), 100000);
  EXPECT_EQ(window->windowTitle(), "Long");
  EXPECT_GT(ticks, 2);
  EXPECT_EQ(ticksShowingTheLoad, ticks - 1);  // every tick but the one after the load
  // Both times go into the test report, but only the longest gap during the load has a limit
  // below; the hand-over is measured without one.
  RecordProperty("longest_gap_ms", int(longestGap));
  RecordProperty("hand_over_ms", int(handOverGap));
  EXPECT_LT(longestGap, 100);
  EXPECT_FALSE(progress->isVisible());
  EXPECT_FALSE(window->statusBar()->currentMessage().contains("long.keldoc"));
  EXPECT_TRUE(errors.isEmpty()) << errors.value(0).toStdString();
}

// A document asked for while another loads is the one shown: the first is cancelled and never
// appears, not even for a moment.
TEST_F(MainWindow, SecondLoadDuringALoadWins) {
  startWindow();
  const QString second = writeFile("second.keldoc", documentXml(2, "title=\"Second\""));
  QStringList captions;
  // Connected after the start, so the initial caption is not recorded. If the long document
  // appeared even briefly, "Long" would stand before "Second" in the list.
  QObject::connect(window.get(), &QWidget::windowTitleChanged,
                   [&](const QString& caption) { captions << caption; });
  dropOnly(*window, {longDocument("title=\"Long\"")});
  // Without a load still running, the rest would only test two loads in a row.
  ASSERT_TRUE(window->loading());
  dialogAnswers = {second};
  child<QAction>("A_Open")->trigger();
  waitForLoad();
  EXPECT_EQ(captions, QStringList({"Second"}));
  EXPECT_EQ(pageCount(), 2);
  EXPECT_EQ(countText(), "/2");
  EXPECT_EQ(window->documentPath(), second);
  EXPECT_TRUE(errors.isEmpty()) << errors.value(0).toStdString();
}

// Only a load that completes carries out the document's delete request, and only once.
TEST_F(MainWindow, DeleteRequestIsHonouredOnlyByACompleteLoad) {
  const QByteArray deletable = "delete=\"1\" cansave=\"1\"";
  startWindow();
  // The text breaks off inside the second page. The delete request stands on the root, so it has
  // been read long before the fault is met.
  const QString broken =
      writeFile("broken.keldoc", "<keldoc delete=\"1\" cansave=\"1\"><page/><page><rect/>");
  drop(*window, {broken});
  EXPECT_EQ(errors.size(), 1);
  EXPECT_TRUE(QFileInfo::exists(broken));

  const QString cancelled = longDocument(deletable);
  // Left running on purpose: the next drop cancels it, and its file must survive although it
  // carries the same request.
  dropOnly(*window, {cancelled});
  const QString complete = writeFile("complete.keldoc", documentXml(3, deletable));
  drop(*window, {complete});
  EXPECT_EQ(pageCount(), 3);
  EXPECT_TRUE(QFileInfo::exists(cancelled));
  EXPECT_FALSE(QFileInfo::exists(complete));
  // Nothing is left to read again, so nothing else is deleted under the same name.
  writeFile("complete.keldoc", documentXml(1, deletable));
  child<QAction>("Reload")->trigger();
  EXPECT_FALSE(window->loading());
  EXPECT_TRUE(QFileInfo::exists(complete));

  // Closing cancels a load: the window goes at once, and the file stays.
  dropOnly(*window, {cancelled});
  window->show();
  EXPECT_TRUE(window->close());
  // Destroying the window before the last check makes sure that its cleanup has not deleted the
  // file either.
  window.reset();
  EXPECT_TRUE(QFileInfo::exists(cancelled));
}

TEST_F(MainWindow, ClosesAtOnceWhenIdle) {
  startWindow();
  window->show();
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindow, MenuAndToolBarCarryTheCommands) {
  startWindow();
  QStringList menu;
  // Each menu's title is followed by its own entries. The loop goes one level deep, so a submenu
  // would appear by its title alone.
  for (QAction* entry : window->menuBar()->actions()) {
    menu.append(entry->text());
    for (QAction* item : entry->menu()->actions())
      menu.append(item->isSeparator() ? "|" : item->text());
  }
  EXPECT_EQ(menu, QStringList({"ファイル(&F)",
                               "開く(&O)",
                               "印刷(&P)",
                               "印刷設定(&D)",
                               "|",
                               "最近使ったファイル(&R)",
                               "|",
                               "終了(&X)",
                               "表示(&V)",
                               "拡大(&I)",
                               "縮小(&O)",
                               "実際のサイズ(&A)",
                               "幅に合わせる(&W)",
                               "ページ全体(&E)",
                               "|",
                               "連続表示(&C)",
                               "サムネイル(&T)",
                               "|",
                               "最初のページ(&H)",
                               "最後のページ(&N)",
                               "再読み込み(&R)",
                               "全画面表示(&F)",
                               "編集(&E)",
                               "コピー(&C)",
                               "すべて選択(&A)",
                               "|",
                               "検索(&F)"}));
  QStringList tools;
  for (QAction* item : child<QToolBar>("ActionToolBar1")->actions())
    tools.append(item->isSeparator() ? "|" : item->text());
  // The separator after the last command is part of the expected tool bar.
  EXPECT_EQ(tools, QStringList({"開く(&O)", "印刷(&P)", "|"}));
  // Save is in neither of the lists above, so its text is checked through the action itself.
  EXPECT_EQ(child<QAction>("A_Save")->text(), "保存(&S)");
  EXPECT_EQ(child<QAction>("A_Exit")->text(), "終了(&X)");
}

}  // namespace
}  // namespace keldoc
