#pragma once

#include <functional>

#include "printer.h"

class QWidget;

namespace keldoc {

class SystemPrinter;

// The print dialog's fields. The print command sets the page limits, the
// range and the copy count before each showing; the kind of range and the
// collation keep the user's last choice.
struct TNkPrintDialog {
  enum TPrintRange { prAllPages, prSelection, prPageNums };
  TPrintRange PrintRange = prAllPages;
  bool Collate = true;
  int Copies = 1;
  int FromPage = 1;
  int ToPage = 1;
  int MinPage = 1;
  int MaxPage = 1;
};

// Qt's print dialog for the printer: printer or PDF file, range, copies and
// collation. True when the user confirms.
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
