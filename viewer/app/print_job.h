#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "page_list.h"
#include "print_dialogs.h"
#include "printer.h"

namespace keldoc {

class DrawingContext;
class TKelBook;

// Sets the printer to the document's paper (when the printer has it), its
// orientation and, where the printer can, collation; then commits them.
void preparePrinter(TNkPrinter& printer, const TKelBook& book);

// Sets the printer to the document's paper (when paper is asked for and the
// printer has it) and to its orientation (when asked for); then commits them.
// After the print dialog this puts back what Qt's dialog reset and the user
// did not choose. Returns a notice naming the paper used instead when the
// document's paper was asked for and the printer lacks it.
std::optional<QString> applyDocumentLayout(TNkPrinter& printer, const TKelBook& book, bool paper,
                                           bool orientation);

// The pages of one copy as 0-based indexes in printing order: the runs of
// 1-based page numbers, each in its own direction, keeping only odd or even
// page numbers when asked, last page first when reversed.
std::vector<int> pageSequence(const std::vector<PageRange>& runs, TNkPrintDialog::TPageSet set,
                              bool reverse);

// The pages the dialog chose among count, in printing order: all of them, the
// page whose 1-based number selectedPage gives, or the page numbers; each
// with the dialog's page set and order. Throws, naming the page list, when it is
// not valid, and when the page set leaves no page.
std::vector<int> chosenPages(const TNkPrintDialog& dialog, int count,
                             const std::function<int()>& selectedPage);

// Observers of a running job.
struct PrintProgress {
  // Before the first sheet: the lowest and highest page index of the job.
  std::function<void(int lowest, int highest)> started;
  // After each page index, once all its repetitions are drawn.
  std::function<void(int index)> pageDone;
};

// Prints the pages of the context's book as one job titled "KelDoc" with the printer's resolution,
// zoom 100 and the printer's offsets, read once before the job. Collated
// copies print all the pages again for each copy; otherwise every page is
// repeated copies times in a row. A failure aborts the printer's job and is
// thrown on, and so is a stop of the context's request, as an Error of kind Cancelled.
void runPrintJob(DrawingContext& context, TNkPrinter& printer, const std::vector<int>& pages,
                 int copies, bool collate, const PrintProgress& progress);

}  // namespace keldoc
