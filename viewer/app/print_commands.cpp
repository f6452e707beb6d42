#include <QCoreApplication>
#include <QProgressBar>
#include <algorithm>
#include <optional>
#include <vector>

#include "drawing_context.h"
#include "error.h"
#include "kel_doc_main.h"
#include "navigation_row.h"
#include "print_job.h"

namespace keldoc {

void TFKelDocMain::A_PrintExecute() {
  if (!state_.CurrentBook || !printBook(state_.CurrentBook)) return;
  if (const std::optional<int> page = Panel1->typedNumber()) drawMonitor(*page - 1);
}

bool TFKelDocMain::printBook(std::shared_ptr<const TKelBook> shared) {
  // A load may replace the shown book while the job runs; the job keeps its own.
  const TKelBook& book = *shared;
  if (book.count() == 0)
    throw Error(QStringLiteral("This document has no pages, so there is nothing to print."),
                ErrorKind::BadValue);
  // No load may replace the book, and no other job or printer setup may
  // start, from the printer's preparation to the end of the job.
  BusyScope scope(*this);
  TNkPrinter& printer = printing_.printer();
  QStringList printNotices;
  if (const std::optional<QString> replaced = printer.ReplaceMissingPrinter()) {
    printNotices << *replaced;
    showNotices(printNotices);
  }
  preparePrinter(printer, book);
  NkPrintDialog1.MinPage = 1;
  NkPrintDialog1.MaxPage = book.count();
  NkPrintDialog1.FromPage = 1;
  NkPrintDialog1.ToPage = book.count();
  NkPrintDialog1.PageList.clear();
  NkPrintDialog1.Copies = 1;
  NkPrintDialog1.PaperChosen = false;
  NkPrintDialog1.OrientationChosen = false;
  if (!printing_.printDialog(this, NkPrintDialog1)) return false;
  if (const std::optional<QString> paperNotice = applyDocumentLayout(
          printer, book, !NkPrintDialog1.PaperChosen, !NkPrintDialog1.OrientationChosen))
    printNotices << *paperNotice;

  ProgressBar1->setValue(0);
  QCoreApplication::processEvents();
  const auto showProgress = [this] {
    ProgressBar1->repaint();
    QCoreApplication::processEvents();
  };
  // A job of one page index would leave the bar no span, which Qt draws as a
  // busy animation when that index is 0: it gets one step, up to the page.
  const PrintProgress progress{[&](int lowest, int highest) {
                                 ProgressBar1->setRange(std::min(lowest, highest - 1), highest);
                                 showProgress();
                               },
                               [&](int index) {
                                 ProgressBar1->setValue(index);
                                 showProgress();
                               }};
  try {
    const std::vector<int> pages = chosenPages(NkPrintDialog1, book.count(), [this] {
      if (const std::optional<int> page = Panel1->typedNumber()) return *page;
      throw Error(
          QStringLiteral(
              "The current page cannot be printed: the page number box holds no page number."),
          ErrorKind::BadValue);
    });
    DrawingContext context(book, regional_, systemColors_);
    runPrintJob(context, printer, pages, NkPrintDialog1.Copies, NkPrintDialog1.Collate, progress);
    showNotices(printNotices + context.takeNotices());
    ProgressBar1->setValue(ProgressBar1->maximum());
    QCoreApplication::processEvents();
  } catch (...) {
    ProgressBar1->reset();
    throw;
  }
  return true;
}

void TFKelDocMain::A_PrintSetupExecute() {
  if (!printing_.setupDialog(this) || !state_.CurrentBook) return;
  if (const std::optional<int> page = Panel1->typedNumber()) drawMonitor(*page - 1);
}

}  // namespace keldoc
