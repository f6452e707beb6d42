#include "print_job.h"

#include "kel_book.h"
#include "object_drawing.h"

namespace keldoc {

void preparePrinter(TNkPrinter& printer, const TKelBook& book) {
  if (printer.HasPaperSizeNumber(book.size())) printer.setPaperSizeNumber(book.size());
  printer.setOrientation(book.orientation() == 1 ? nkOrPortrait : nkOrLandScape);
  if (printer.PrintCaps() & nkPcCollate) printer.setCollate(true);
  printer.ApplySettings();
}

PageRange chosenRange(const TNkPrintDialog& dialog, int count,
                      const std::function<int()>& selectedPage) {
  switch (dialog.PrintRange) {
    case TNkPrintDialog::prSelection: {
      const int index = selectedPage() - 1;
      return {index, index};
    }
    case TNkPrintDialog::prPageNums:
      return {dialog.FromPage - 1, dialog.ToPage - 1};
    default:
      return {0, count - 1};
  }
}

void runPrintJob(DrawingContext& context, TNkPrinter& printer, PageRange range, int copies,
                 bool collate, const PrintProgress& progress) {
  const QPoint dpi = printer.DPI();
  const QPoint offset = printer.Offset();
  const int sets = collate ? copies : 1;
  const int repetitions = collate ? 1 : copies;
  printer.BeginDoc(QStringLiteral("KelDoc"));
  try {
    progress.started(range);
    for (int set = 1; set <= sets && range.last >= range.first; ++set) {
      for (int page = range.first; page <= range.last; ++page) {
        for (int repetition = 1; repetition <= repetitions; ++repetition) {
          DrawBookPage(page, context, printer.Canvas(), dpi.x(), dpi.y(), 100, offset.y(),
                       offset.x());
          const bool lastSheet = page == range.last && repetition == repetitions && set == sets;
          if (!lastSheet) printer.Newpage();
        }
        progress.pageDone(page);
      }
    }
    printer.EndDoc();
  } catch (...) {
    printer.Abort();
    throw;
  }
}

}  // namespace keldoc
