#include <QMimeData>
#include <QStatusBar>
#include <QUrl>

#include "print_fixture.h"

namespace keldoc {
namespace {

using PrintCommand = PrintTest;

TEST_F(PrintCommand, CopiesComeFromTheLoopCollatedOrNot) {
  struct Case {
    int copies;
    bool collate;
    const char* job;
  };
  const Case cases[] = {
      {2, true, "begin:KelDoc p1 newpage p2 newpage p3 newpage p1 newpage p2 newpage p3 end"},
      {2, false, "begin:KelDoc p1 newpage p1 newpage p2 newpage p2 newpage p3 newpage p3 end"},
      {1, true, "begin:KelDoc p1 newpage p2 newpage p3 end"},
  };
  open(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    answerPrint = [&](TNkPrintDialog& dialog) {
      dialog.Copies = c.copies;
      dialog.Collate = c.collate;
    };
    print();
    EXPECT_EQ(printer.job(), c.job);
    // Every sheet carries the page's own drawing, on a canvas of its own.
    ASSERT_EQ(printer.sheets.size(), size_t(c.copies * 3));
    for (const auto& sheet : printer.sheets)
      EXPECT_EQ(sheet->calls().filter("rectangle").size(), 1)
          << sheet->calls().join('\n').toStdString();
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.value(0).toStdString();
  EXPECT_TRUE(enabled("A_Print"));
}

TEST_F(PrintCommand, PageRangeOfFivePagesDrivesTheProgressBar) {
  open(5);
  progressBar()->setValue(50);
  QList<int> positions;
  QList<bool> printEnabled;
  answerPrint = [&](TNkPrintDialog& dialog) {
    dialog.PrintRange = TNkPrintDialog::prPageNums;
    dialog.FromPage = 2;
    dialog.ToPage = 3;
  };
  QObject::connect(progressBar(), &QProgressBar::valueChanged, [&](int value) {
    positions << value;
    printEnabled << enabled("A_Print");
  });
  print();
  EXPECT_EQ(printer.job(), "begin:KelDoc p2 newpage p3 end");
  EXPECT_EQ(progressBar()->minimum(), 1);
  EXPECT_EQ(progressBar()->maximum(), 2);
  EXPECT_EQ(progressBar()->value(), 2);
  // 0 before the job, then one step per page.
  EXPECT_EQ(positions, QList<int>({0, 1, 2}));
  EXPECT_EQ(printEnabled, QList<bool>({false, false, false}));
  EXPECT_TRUE(enabled("A_Print"));
  ASSERT_TRUE(shownDialog);
  EXPECT_EQ(shownDialog->MinPage, 1);
  EXPECT_EQ(shownDialog->MaxPage, 5);
  EXPECT_EQ(shownDialog->FromPage, 1);
  EXPECT_EQ(shownDialog->ToPage, 5);
  EXPECT_EQ(shownDialog->Copies, 1);
}

TEST_F(PrintCommand, DialogKeepsTheUsersRangeKindAndCollation) {
  open(4);
  answerPrint = [](TNkPrintDialog& dialog) {
    dialog.PrintRange = TNkPrintDialog::prPageNums;
    dialog.FromPage = 2;
    dialog.ToPage = 2;
    dialog.Copies = 3;
    dialog.Collate = false;
  };
  print();
  answerPrint = nullptr;
  print();
  ASSERT_TRUE(shownDialog);
  EXPECT_EQ(shownDialog->PrintRange, TNkPrintDialog::prPageNums);
  EXPECT_FALSE(shownDialog->Collate);
  // The limits, the range and the copies are set anew each time.
  EXPECT_EQ(shownDialog->FromPage, 1);
  EXPECT_EQ(shownDialog->ToPage, 4);
  EXPECT_EQ(shownDialog->Copies, 1);
  EXPECT_EQ(printer.job(), "begin:KelDoc p1 newpage p2 newpage p3 newpage p4 end");
}

// The sheets of a job, one page number each, as the printer logs them.
QString sheets(const QString& pages) {
  QStringList words;
  for (const QString& page : pages.split(u' ')) words << "p" + page;
  return "begin:KelDoc " + words.join(" newpage ") + " end";
}

// Page lists, page sets, order and copies in any combination: each chosen
// page is printed by the loop, and only by it.
TEST_F(PrintCommand, EveryPageChoiceIsHonouredByTheLoop) {
  struct Case {
    const char* pageList;  // nullptr: all pages
    TNkPrintDialog::TPageSet set;
    bool reverse;
    int copies;
    bool collate;
    const char* pages;
  };
  const auto odd = TNkPrintDialog::psOddPages;
  const auto even = TNkPrintDialog::psEvenPages;
  const auto all = TNkPrintDialog::psAllPages;
  const Case cases[] = {
      {"1,3-4", all, false, 2, false, "1 1 3 3 4 4"},
      {"2,4", all, false, 1, true, "2 4"},
      {nullptr, odd, false, 2, true, "1 3 5 1 3 5"},
      // Odd and even count the document's page numbers, within the range.
      {"2-4", odd, false, 1, true, "3"},
      {"2-5", even, false, 1, true, "2 4"},
      {nullptr, all, true, 1, true, "5 4 3 2 1"},
      {"1-4", even, true, 2, true, "4 2 4 2"},
      {"5-3,1", all, false, 1, true, "5 4 3 1"},
  };
  open(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    answerPrint = [&](TNkPrintDialog& dialog) {
      dialog.PrintRange = c.pageList ? TNkPrintDialog::prPageNums : TNkPrintDialog::prAllPages;
      dialog.PageList = c.pageList;
      dialog.PageSet = c.set;
      dialog.Reverse = c.reverse;
      dialog.Copies = c.copies;
      dialog.Collate = c.collate;
    };
    print();
    EXPECT_EQ(printer.job(), sheets(c.pages));
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.value(0).toStdString();
}

TEST_F(PrintCommand, PageChoicesLeavingNothingToPrintSayWhy) {
  struct Case {
    const char* pageList;
    TNkPrintDialog::TPageSet set;
    const char* message;
  };
  const Case cases[] = {
      {"2,4", TNkPrintDialog::psOddPages, "include no odd page"},
      {"3", TNkPrintDialog::psEvenPages, "include no even page"},
      {"2,9", TNkPrintDialog::psAllPages, "page 9 is not in the document"},
  };
  open(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    errors.clear();
    printer.log.clear();
    answerPrint = [&](TNkPrintDialog& dialog) {
      dialog.PrintRange = TNkPrintDialog::prPageNums;
      dialog.PageList = c.pageList;
      dialog.PageSet = c.set;
    };
    print();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(c.message)) << errors[0].toStdString();
    EXPECT_EQ(printer.job(), "");
    EXPECT_TRUE(enabled("A_Print"));
  }
}

// Qt's dialog puts the printer's default paper back: after it the document's
// paper and orientation are set again, except what the user chose there.
TEST_F(PrintCommand, DocumentPaperIsSetAgainAfterTheDialogUnlessChosen) {
  struct Case {
    QList<int> papers;
    bool paperChosen;
    bool orientationChosen;
    QStringList afterDialog;
  };
  const Case cases[] = {
      {{8, 9}, false, false, {"paper:8", "landscape", "apply"}},
      {{8, 9}, true, false, {"landscape", "apply"}},
      {{8, 9}, false, true, {"paper:8", "apply"}},
      {{8, 9}, true, true, {}},
      // A printer without the document's paper keeps its own.
      {{9}, false, false, {"landscape", "apply"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.paperChosen << c.orientationChosen);
    printer.papers = c.papers;
    open(1, "papersize=\"8\" orientation=\"2\"");
    answerPrint = [&](TNkPrintDialog& dialog) {
      dialog.PaperChosen = c.paperChosen;
      dialog.OrientationChosen = c.orientationChosen;
    };
    printer.log.clear();
    print();
    const QStringList afterDialog = printer.log.mid(logAtDialog.size());
    EXPECT_EQ(afterDialog.mid(0, afterDialog.indexOf("begin:KelDoc")), c.afterDialog);
    EXPECT_EQ(printer.job(), "begin:KelDoc p1 end");
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.value(0).toStdString();
}

// Qt draws a bar whose range is 0 to 0 as an endless busy animation.
TEST_F(PrintCommand, OneSheetJobLeavesTheBarFull) {
  struct Case {
    int pages;
    TNkPrintDialog::TPrintRange range;
  };
  for (const Case& c :
       {Case{1, TNkPrintDialog::prAllPages}, Case{3, TNkPrintDialog::prSelection}}) {
    SCOPED_TRACE(c.pages);
    open(c.pages);
    pageEdit()->setText("1");
    answerPrint = [&](TNkPrintDialog& dialog) { dialog.PrintRange = c.range; };
    print();
    EXPECT_EQ(printer.job(), "begin:KelDoc p1 end");
    EXPECT_LT(progressBar()->minimum(), progressBar()->maximum());
    EXPECT_EQ(progressBar()->value(), progressBar()->maximum());
  }
}

TEST_F(PrintCommand, SelectionPrintsThePageInTheEditAndRedrawsIt) {
  open(5);
  pageEdit()->setText("4");
  const QSize sheet = sheetSize();
  const qint64 before = sheetKey();
  answerPrint = [](TNkPrintDialog& dialog) { dialog.PrintRange = TNkPrintDialog::prSelection; };
  print();
  EXPECT_EQ(printer.job(), "begin:KelDoc p4 end");
  EXPECT_EQ(progressBar()->value(), 3);
  // The screen shows the page in the edit again, at the unchanged zoom.
  EXPECT_NE(sheetKey(), before);
  EXPECT_EQ(sheetSize(), sheet);
  EXPECT_EQ(window->state().nowpage, 1);
}

TEST_F(PrintCommand, SelectionBeyondTheDocumentPrintsAnEmptySheet) {
  open(2);
  pageEdit()->setText("7");
  answerPrint = [](TNkPrintDialog& dialog) { dialog.PrintRange = TNkPrintDialog::prSelection; };
  print();
  EXPECT_EQ(printer.job(), "begin:KelDoc end");
  ASSERT_EQ(printer.sheets.size(), 1u);
  EXPECT_TRUE(printer.sheets[0]->calls().isEmpty());
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PrintCommand, PrinterIsPreparedFromTheDocumentBeforeTheDialog) {
  struct Case {
    QByteArray attributes;
    QList<int> papers;
    TNkPrintCaps caps;
    QStringList prepared;
  };
  const Case cases[] = {
      {"papersize=\"9\" orientation=\"2\"",
       {8, 9},
       nkPcCollate,
       {"paper:9", "landscape", "collate", "apply"}},
      {"papersize=\"13\"",
       {8, 9, 11, 12, 13},
       nkPcCollate,
       {"paper:13", "portrait", "collate", "apply"}},
      // A paper the printer lacks leaves its current one, without a message.
      {"papersize=\"8\" orientation=\"0\"", {9}, nkPcCollate, {"landscape", "collate", "apply"}},
      {"papersize=\"11\"", {11}, 0, {"paper:11", "portrait", "apply"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes.toStdString());
    printer.log.clear();
    printer.papers = c.papers;
    printer.caps = c.caps;
    open(1, c.attributes);
    print();
    EXPECT_EQ(logAtDialog, c.prepared);
    EXPECT_EQ(printer.job(), "begin:KelDoc p1 end");
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.value(0).toStdString();
}

TEST_F(PrintCommand, PrinterValuesReachEveryObject) {
  open(2);
  printer.dpi = QPoint(600, 600);
  printer.offset = QPoint(100, 120);
  print();
  // The probe 25.4 mm from the edges: an inch at 600 dpi, rounded up and one pixel on, less
  // the offsets; its 10 points at 600 dpi and zoom 100 are 83 pixels.
  for (const auto& sheet : printer.sheets) {
    EXPECT_TRUE(
        sheet->calls().contains("font ＭＳ Ｐゴシック height=-83 color=000000 escapement=0"));
    EXPECT_EQ(sheet->calls().filter("drawtext").value(0).section(u' ', 2, 2),
              "rect=(501,481,500,480)");
  }
  // The square 20 mm from the sheet's edges and 50 mm wide: 472 and 1181
  // pixels at 600 dpi, less the offsets.
  EXPECT_TRUE(printer.sheets[0]->calls().contains("rectangle 372,352,1553,1533"))
      << printer.sheets[0]->calls().join('\n').toStdString();
}

TEST_F(PrintCommand, JobIsTitledKelDocWhateverTheCaption) {
  open(1, "title=\"Quarterly report\"");
  print();
  EXPECT_EQ(window->windowTitle(), "Quarterly report");
  EXPECT_EQ(printer.job(), "begin:KelDoc p1 end");
}

TEST_F(PrintCommand, CancelLeavesEverythingAsItWas) {
  open(3);
  print();
  const int position = progressBar()->value();
  const qint64 sheet = sheetKey();
  printer.log.clear();
  confirmPrint = false;
  print();
  // The printer keeps the document's settings; nothing is printed.
  EXPECT_EQ(printer.log, QStringList({"paper:9", "portrait", "collate", "apply"}));
  EXPECT_EQ(progressBar()->value(), position);
  EXPECT_EQ(sheetKey(), sheet);
  EXPECT_TRUE(enabled("A_Print"));
  EXPECT_TRUE(enabled("A_Open"));
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PrintCommand, NoPrinterShowsTheErrorAndKeepsPrintEnabled) {
  open(2);
  printer.installed = false;
  print();
  EXPECT_EQ(errors, QStringList({"No printer is installed."}));
  EXPECT_FALSE(shownDialog);
  EXPECT_TRUE(printer.log.isEmpty());
  EXPECT_TRUE(enabled("A_Print"));
  EXPECT_TRUE(enabled("A_Open"));
  EXPECT_EQ(progressBar()->value(), 0);
}

// A printer removed since the last print gives way before anything else is asked of it, and
// the dialog comes up on its replacement; the notice outlasts the job, beside the paper's.
TEST_F(PrintCommand, PrinterGoneSinceTheLastPrintIsReplacedAndSaidSo) {
  open(1, "papersize=\"1\"");
  printer.gone = true;
  print();
  ASSERT_TRUE(errors.isEmpty()) << errors.value(0).toStdString();
  ASSERT_TRUE(shownDialog);
  EXPECT_EQ(printer.log.value(0), "replaced");
  EXPECT_EQ(printer.job(), "begin:KelDoc p1 end");
  EXPECT_EQ(window->statusBar()->currentMessage(),
            "the test printer was replaced; the printer has no Letter / ANSI A paper: the pages "
            "are printed at their own size on A4, which may cut them");
}

TEST_F(PrintCommand, FailurePartWayEndsTheJobCleanly) {
  open(3);
  printer.failingSheet = 3;
  print();
  EXPECT_EQ(printer.job(), "begin:KelDoc p1 newpage p2 abort");
  EXPECT_EQ(errors, QStringList({"The test printer jammed before sheet 3."}));
  EXPECT_TRUE(enabled("A_Print"));
  EXPECT_TRUE(enabled("A_Open"));
  EXPECT_EQ(progressBar()->value(), progressBar()->minimum() - 1);  // reset: no progress shown
  // The next job runs as if nothing had happened.
  printer.failingSheet = 0;
  print();
  EXPECT_EQ(printer.job(), "begin:KelDoc p1 newpage p2 newpage p3 end");
  EXPECT_EQ(errors.size(), 1);
}

TEST_F(PrintCommand, SelectionWithoutAPageNumberPrintsNothing) {
  open(3);
  pageEdit()->clear();
  answerPrint = [](TNkPrintDialog& dialog) { dialog.PrintRange = TNkPrintDialog::prSelection; };
  print();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("page number box")) << errors[0].toStdString();
  EXPECT_EQ(printer.job(), "");
  EXPECT_TRUE(enabled("A_Print"));
}

TEST_F(PrintCommand, DocumentWithoutPagesIsNotPrinted) {
  open(0);
  print();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("no pages")) << errors[0].toStdString();
  EXPECT_FALSE(shownDialog);
  EXPECT_TRUE(printer.log.isEmpty());
}

TEST_F(PrintCommand, WithoutADocumentNothingHappens) {
  window = std::make_unique<TFKelDocMain>(recordingDesktop(), recordingPrinting());
  window->FormCreate({});
  print();
  EXPECT_FALSE(shownDialog);
  EXPECT_TRUE(printer.log.isEmpty());
  EXPECT_TRUE(errors.isEmpty());
}

// While a job runs the window stays responsive, but no document can be
// opened or dropped, no command starts again, and a close waits for the end.
TEST_F(PrintCommand, JobHoldsTheBookUntilItEnds) {
  open(3, "title=\"Printed\"");
  window->show();
  const QString other = writeFile("other.keldoc", documentXml(1, "title=\"Other\""));
  dialogAnswers = {other};
  QStringList commandsDuringJob;
  bool visibleAfterClose = false;
  answerPrint = [&](TNkPrintDialog&) {
    QTimer::singleShot(0, window.get(), [&] {
      for (const char* action : {"A_Open", "A_Print", "A_PrintSetup"})
        if (enabled(action)) commandsDuringJob << action;
      QMimeData mime;
      mime.setUrls({QUrl::fromLocalFile(other)});
      QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window.get(), &drop);
      child<QAction>("A_Open")->trigger();
      child<QAction>("A_PrintSetup")->trigger();
      window->close();
      visibleAfterClose = window->isVisible();
    });
  };
  print();
  EXPECT_TRUE(commandsDuringJob.isEmpty()) << commandsDuringJob.join(' ').toStdString();
  EXPECT_TRUE(visibleAfterClose);
  EXPECT_TRUE(dialogCalls.isEmpty());
  EXPECT_EQ(setupShown, 0);
  EXPECT_EQ(window->windowTitle(), "Printed");
  EXPECT_EQ(printer.job(), "begin:KelDoc p1 newpage p2 newpage p3 end");
  EXPECT_TRUE(errors.isEmpty()) << errors.value(0).toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 2000));
}

// The job draws on a thread of its own: the window reads the changed document meanwhile, and the
// job prints the book it started with to the end.
TEST_F(PrintCommand, JobPrintsItsBookOffTheWindowsThreadWhileALoadReplacesIt) {
  open(3, "title=\"Printed\"");
  printer.holdJobs = true;
  run("A_Print");
  ASSERT_TRUE(QTest::qWaitFor([&] { return printer.log.contains("begin:KelDoc"); }, 5000));
  EXPECT_TRUE(window->busy());
  writeFile("doc.keldoc", documentXml(1, "title=\"Changed\""));
  run("Reload");
  waitForLoad();
  EXPECT_EQ(window->windowTitle(), "Changed");
  EXPECT_EQ(countText(), "/1");
  printer.held.release();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->busy(); }, 5000));
  EXPECT_EQ(printer.job(), "begin:KelDoc p1 newpage p2 newpage p3 end");
  EXPECT_NE(printer.jobThread, window->thread());
  EXPECT_TRUE(errors.isEmpty()) << errors.value(0).toStdString();
}

TEST_F(PrintCommand, PrintSetupRedrawsTheScreenPageWhenConfirmed) {
  open(2);
  const qint64 before = sheetKey();
  confirmSetup = false;
  run("A_PrintSetup");
  EXPECT_EQ(sheetKey(), before);
  confirmSetup = true;
  run("A_PrintSetup");
  EXPECT_NE(sheetKey(), before);
  EXPECT_EQ(setupShown, 2);
  EXPECT_TRUE(printer.log.isEmpty());
}

TEST_F(PrintCommand, PrintSetupWithoutADocumentStillShowsItsDialog) {
  window = std::make_unique<TFKelDocMain>(recordingDesktop(), recordingPrinting());
  window->FormCreate({});
  run("A_PrintSetup");
  EXPECT_EQ(setupShown, 1);
  EXPECT_TRUE(errors.isEmpty());
}

}  // namespace
}  // namespace keldoc
