#pragma once

#include <QString>
#include <functional>

#include "printer.h"

class QWidget;

namespace keldoc {

class SystemPrinter;

// The print dialog's fields. The print command sets the page limits, the
// range and the copy count before each showing; the kind of range, the
// collation and the page order keep the user's last choice.
struct TNkPrintDialog {
  enum TPrintRange { prAllPages, prSelection, prPageNums };
  enum TPageSet { psAllPages, psOddPages, psEvenPages };
  TPrintRange PrintRange = prAllPages;
  bool Collate = true;
  int Copies = 1;
  int FromPage = 1;
  int ToPage = 1;
  int MinPage = 1;
  int MaxPage = 1;
  // With prPageNums, the pages as a page list ("1,3-4"); empty for FromPage
  // to ToPage.
  QString PageList;
  // Odd or even page numbers only, counted in the document, for all pages
  // or page numbers.
  TPageSet PageSet = psAllPages;
  // Last page first.
  bool Reverse = false;
  // The user chose the paper or orientation in the dialog, which the job
  // keeps instead of the document's.
  bool PaperChosen = false;
  bool OrientationChosen = false;
};

// Qt's print dialog for the printer: printer or PDF file, pages (all, the
// selection, from-to or a page list, odd or even, in either order), copies
// and collation, and in the printer's properties paper and orientation. True
// when the user confirms. The page choices go to the print loop alone, none
// to CUPS; a typed page list goes as typed, and throws when empty. The
// properties open on the paper the printer had, and their paper and
// orientation count as chosen once the user confirmed them.
bool executePrintDialog(QWidget* parent, SystemPrinter& printer, TNkPrintDialog& dialog);

// The printer-setup dialog: printer, paper and orientation, applied to the
// printer when the user confirms. Throws when there is no printer to set up.
bool executePrinterSetupDialog(QWidget* parent, SystemPrinter& printer);

// What the print commands ask of the print system; tests replace each part.
struct PrintServices {
  // The one printer whose settings last from command to command.
  std::function<TNkPrinter&()> printer;
  std::function<bool(QWidget* parent, TNkPrintDialog& dialog)> printDialog;
  std::function<bool(QWidget* parent)> setupDialog;
};

// The system's printer, made when first used so that a window that never
// prints never queries the print system, with the two dialogs above.
PrintServices systemPrinting();

}  // namespace keldoc
