#pragma once

#include <functional>
#include <vector>

#include "page_list.h"
#include "print_dialogs.h"
#include "printer.h"

namespace keldoc {

class TKelBook;

// Sets the printer to the document's paper (when the printer has it), its
// orientation and, where the printer can, collation; then commits them.
void preparePrinter(TNkPrinter& printer, const TKelBook& book);

// Sets the document's paper (when the printer has it) and orientation again
// after the print dialog, which may have put the printer's default paper
// back, except what the user chose in the dialog; then commits them.
void restoreDocumentLayout(TNkPrinter& printer, const TKelBook& book, const TNkPrintDialog& dialog);

// The pages of one copy as 0-based indexes in printing order: the runs of
// 1-based page numbers, each in its own direction, keeping only odd or even
// page numbers when asked, last page first when reversed.
std::vector<int> pageSequence(const std::vector<PageRange>& runs, TNkPrintDialog::TPageSet set,
                              bool reverse);

// The pages the dialog chose among count, in printing order: all of them, the
// page whose 1-based number selectedPage gives, or the page numbers; each
// with the dialog's page set and order. Throws when the page list is not
// valid or the page set leaves no page.
std::vector<int> chosenPages(const TNkPrintDialog& dialog, int count,
                             const std::function<int()>& selectedPage);

// Observers of a running job.
struct PrintProgress {
  // Before the first sheet: the lowest and highest page index of the job.
  std::function<void(int lowest, int highest)> started;
  // After each page index, once all its repetitions are drawn.
  std::function<void(int index)> pageDone;
};

// Prints the pages as one job titled "KelDoc" with the printer's resolution,
// zoom 100 and the printer's offsets, read once before the job. Collated
// copies print all the pages again for each copy; otherwise every page is
// repeated copies times in a row. A failure aborts the printer's job and is
// thrown on.
void runPrintJob(const TKelBook& book, TNkPrinter& printer, const std::vector<int>& pages,
                 int copies, bool collate, const PrintProgress& progress);

}  // namespace keldoc
