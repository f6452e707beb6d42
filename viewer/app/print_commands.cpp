#include <QProgressBar>
#include <QThread>
#include <algorithm>
#include <optional>
#include <vector>

#include "drawing_context.h"
#include "error.h"
#include "error_box.h"
#include "kel_doc_main.h"
#include "navigation_row.h"
#include "print_job.h"

namespace keldoc {

void TFKelDocMain::A_PrintExecute() {
  if (state_.CurrentBook) printBook(state_.CurrentBook);
}

void TFKelDocMain::printBook(std::shared_ptr<const TKelBook> book) {
  if (book->count() == 0)
    throw Error(QStringLiteral("This document has no pages, so there is nothing to print."),
                ErrorKind::BadValue);
  // No document may open, and no other job or printer setup may start, from the printer's
  // preparation to the end of the job; the job's thread takes the scope over.
  auto scope = std::make_unique<BusyScope>(*this);
  TNkPrinter& printer = printing_.printer();
  QStringList printNotices;
  if (const std::optional<QString> replaced = printer.ReplaceMissingPrinter()) {
    printNotices << *replaced;
    showNotices(printNotices);
  }
  preparePrinter(printer, *book);
  NkPrintDialog1.MinPage = 1;
  NkPrintDialog1.MaxPage = book->count();
  NkPrintDialog1.FromPage = 1;
  NkPrintDialog1.ToPage = book->count();
  NkPrintDialog1.PageList.clear();
  NkPrintDialog1.Copies = 1;
  NkPrintDialog1.PaperChosen = false;
  NkPrintDialog1.OrientationChosen = false;
  if (!printing_.printDialog(this, NkPrintDialog1)) return;
  if (const std::optional<QString> paperNotice = applyDocumentLayout(
          printer, *book, !NkPrintDialog1.PaperChosen, !NkPrintDialog1.OrientationChosen))
    printNotices << *paperNotice;
  const std::vector<int> pages = chosenPages(NkPrintDialog1, book->count(), [this] {
    if (const std::optional<int> page = Panel1->typedNumber()) return *page;
    throw Error(
        QStringLiteral(
            "The current page cannot be printed: the page number box holds no page number."),
        ErrorKind::BadValue);
  });

  ProgressBar1->setValue(0);
  const int copies = NkPrintDialog1.Copies;
  const bool collate = NkPrintDialog1.Collate;
  printScope_ = std::move(scope);
  // The printer is drawn on from the job's thread alone until the job ends; the window hears
  // of its progress and its end through its event loop.
  printThread_.reset(QThread::create([this, book, pages, copies, collate, &printer, printNotices] {
    const auto onWindow = [this](auto step) {
      QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
    };
    // A job of one page index would leave the bar no span, which Qt draws as a
    // busy animation when that index is 0: it gets one step, up to the page.
    const PrintProgress progress{
        [&](int lowest, int highest) {
          onWindow([this, lowest, highest] {
            ProgressBar1->setRange(std::min(lowest, highest - 1), highest);
          });
        },
        [&](int index) { onWindow([this, index] { ProgressBar1->setValue(index); }); }};
    QStringList notices = printNotices;
    std::exception_ptr failure;
    try {
      DrawingContext context(*book, regional_, systemColors_);
      runPrintJob(context, printer, pages, copies, collate, progress);
      notices += context.takeNotices();
    } catch (...) {
      failure = std::current_exception();
    }
    onWindow([this, notices, failure] { endPrintJob(notices, failure); });
  }));
  printThread_->start();
}

void TFKelDocMain::endPrintJob(const QStringList& notices, const std::exception_ptr& failure) {
  printThread_->wait();
  printThread_.reset();
  if (failure) {
    ProgressBar1->reset();
    printScope_.reset();
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& error) {
      reportError(error);
    }
    return;
  }
  showNotices(notices);
  ProgressBar1->setValue(ProgressBar1->maximum());
  printScope_.reset();
  if (const std::optional<int> page = Panel1->typedNumber()) drawMonitor(*page - 1);
}

void TFKelDocMain::A_PrintSetupExecute() {
  if (!printing_.setupDialog(this) || !state_.CurrentBook) return;
  if (const std::optional<int> page = Panel1->typedNumber()) drawMonitor(*page - 1);
}

}  // namespace keldoc
