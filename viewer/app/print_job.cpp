/*
 * Turns the print dialog's choices into printer settings and a list of 0-based page indexes, then
 * draws those pages as one job. preparePrinter runs before the dialog, so that it opens on the
 * document's layout; applyDocumentLayout and chosenPages read its outcome, and runPrintJob takes
 * the resulting list. Page numbers are 1-based in the dialog and 0-based in the job. Errors leave
 * as exceptions, and a job already begun is aborted first.
 */
#include "print_job.h"

#include <QPageSize>
#include <algorithm>

#include "drawing_context.h"
#include "error.h"
#include "kel_book.h"
#include "object_drawing.h"

namespace keldoc {
namespace {

TNkOrientation documentOrientation(const TKelBook& book) {
  return book.orientation() == 1 ? nkOrPortrait : nkOrLandScape;
}

// Whether the printer has the document's paper, which it is then set to.
bool setDocumentPaper(TNkPrinter& printer, const TKelBook& book) {
  // Asking first keeps the setter from throwing for a paper the printer lacks; the pending paper
  // then stays as it was.
  if (!printer.HasPaperSizeNumber(book.size())) return false;
  printer.setPaperSizeNumber(book.size());
  return true;
}

QString paperName(int sizeNumber) {
  // Qt reads the number as a Windows paper number, so 9 gives A4; one it does not know comes back
  // as Custom.
  const QPageSize::PageSizeId id = QPageSize::id(sizeNumber);
  return id == QPageSize::Custom ? QStringLiteral("size number %1").arg(sizeNumber)
                                 : QPageSize::name(id);
}

}  // namespace

void preparePrinter(TNkPrinter& printer, const TKelBook& book) {
  setDocumentPaper(printer, book);
  printer.setOrientation(documentOrientation(book));
  if (printer.PrintCaps() & nkPcCollate) printer.setCollate(true);
  printer.ApplySettings();
}

std::optional<QString> applyDocumentLayout(TNkPrinter& printer, const TKelBook& book, bool paper,
                                           bool orientation) {
  if (!paper && !orientation) return std::nullopt;
  // Sets the paper as a side effect, and is true only when the paper was asked for and is lacking.
  const bool lacksPaper = paper && !setDocumentPaper(printer, book);
  if (orientation) printer.setOrientation(documentOrientation(book));
  printer.ApplySettings();
  if (!lacksPaper) return std::nullopt;
  // PaperName tells the committed paper, so this must follow ApplySettings.
  return QStringLiteral(
             "the printer has no %1 paper: the pages are printed at their own size on "
             "%2, which may cut them")
      .arg(paperName(book.size()), printer.PaperName());
}

std::vector<int> pageSequence(const std::vector<PageRange>& runs, TNkPrintDialog::TPageSet set,
                              bool reverse) {
  std::vector<int> pages;
  // For even pages both comparisons must be false: 4 is kept, 3 is dropped.
  const auto keep = [set](int number) {
    return set == TNkPrintDialog::psAllPages ||
           (number % 2 == 1) == (set == TNkPrintDialog::psOddPages);
  };
  for (const PageRange& run : runs) {
    const int step = run.last < run.first ? -1 : 1;
    // The end is tested after the page is taken, so both ends count: 5 to 3 gives indexes 4, 3, 2,
    // and 3 to 3 gives just 2.
    for (int number = run.first;; number += step) {
      if (keep(number)) pages.push_back(number - 1);
      if (number == run.last) break;
    }
  }
  if (reverse) std::reverse(pages.begin(), pages.end());
  return pages;
}

std::vector<int> chosenPages(const TNkPrintDialog& dialog, int count,
                             const std::function<int()>& selectedPage) {
  std::vector<PageRange> runs;
  switch (dialog.PrintRange) {
    case TNkPrintDialog::prSelection:
      // Returns at once, so neither the page set nor the reversed order touches the selection.
      return {selectedPage() - 1};
    case TNkPrintDialog::prPageNums:
      if (!dialog.PageList.isEmpty()) {
        try {
          runs = parsePageList(dialog.PageList, count);
        } catch (const Error& e) {
          throw Error(QStringLiteral("Nothing was printed from the page list “%1”: %2.")
                          .arg(dialog.PageList, e.message()),
                      e.kind());
        }
      } else if (dialog.ToPage >= dialog.FromPage) {
        runs = {{dialog.FromPage, dialog.ToPage}};
      }
      break;
    default:
      runs = {{1, count}};
  }
  std::vector<int> pages = pageSequence(runs, dialog.PageSet, dialog.Reverse);
  if (pages.empty() && dialog.PageSet != TNkPrintDialog::psAllPages)
    throw Error(QStringLiteral("Nothing was printed: the chosen pages include no %1 page.")
                    .arg(dialog.PageSet == TNkPrintDialog::psOddPages ? QStringLiteral("odd")
                                                                      : QStringLiteral("even")),
                ErrorKind::BadValue);
  return pages;
}

void runPrintJob(DrawingContext& context, TNkPrinter& printer, const std::vector<int>& pages,
                 int copies, bool collate, const PrintProgress& progress) {
  const QPoint dpi = printer.DPI();
  const QPoint offset = printer.Offset();
  // The job prints one copy of each sheet sent, so copies are drawn here. Three copies of indexes
  // 0 and 1 come out as 0 1 0 1 0 1 when collated, else as 0 0 0 1 1 1.
  const int sets = collate ? copies : 1;
  const int repetitions = collate ? 1 : copies;
  printer.BeginDoc(QStringLiteral("KelDoc"));
  try {
    if (!pages.empty()) {
      // The list may run in any order, so its ends are not its extremes.
      const auto [lowest, highest] = std::minmax_element(pages.begin(), pages.end());
      if (progress.started) progress.started(*lowest, *highest);
    }
    for (int set = 1; set <= sets; ++set) {
      for (size_t i = 0; i < pages.size(); ++i) {
        const int page = pages[i];
        for (int repetition = 1; repetition <= repetitions; ++repetition) {
          DrawBookPage(page, context, printer.Canvas(), dpi.x(), dpi.y(), 100, offset.y(),
                       offset.x());
          // Checked after each sheet; a stop lands in the catch below.
          context.throwIfCancelled();
          // A Newpage after the last sheet would add a blank one; EndDoc closes that sheet
          // instead.
          const bool lastSheet = i + 1 == pages.size() && repetition == repetitions && set == sets;
          if (!lastSheet) printer.Newpage();
        }
        // Collated copies report the same indexes again in each set.
        if (progress.pageDone) progress.pageDone(page);
      }
    }
    printer.EndDoc();
  } catch (...) {
    printer.Abort();
    throw;
  }
}

}  // namespace keldoc
