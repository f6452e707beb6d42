#pragma once

#include <functional>

#include "print_dialogs.h"
#include "printer.h"

namespace keldoc {

class DrawingContext;
class TKelBook;

// Sets the printer to the document's paper (when the printer has it), its
// orientation and, where the printer can, collation; then commits them.
void preparePrinter(TNkPrinter& printer, const TKelBook& book);

// 0-based page indexes, first to last; nothing when last < first.
struct PageRange {
  int first = 0;
  int last = -1;
};

// The pages the dialog chose among count: all of them, the page whose
// 1-based number selectedPage gives, or the dialog's from-to.
PageRange chosenRange(const TNkPrintDialog& dialog, int count,
                      const std::function<int()>& selectedPage);

// Observers of a running job.
struct PrintProgress {
  // Before the first sheet.
  std::function<void(const PageRange& range)> started;
  // After each page index, once all its repetitions are drawn.
  std::function<void(int index)> pageDone;
};

// Prints the range of the context's book as one job titled "KelDoc" with the printer's resolution,
// zoom 100 and the printer's offsets, read once before the job. Collated
// copies print the whole range again for each copy; otherwise every page is
// repeated copies times in a row. A failure aborts the printer's job and is
// thrown on.
void runPrintJob(DrawingContext& context, TNkPrinter& printer, PageRange range, int copies,
                 bool collate, const PrintProgress& progress);

}  // namespace keldoc
