// Prints a document with the viewer window's print command on a named print
// queue: Qt's print dialog comes up and is answered as a user would, choosing
// the queue and a number of collated copies. Exits with 1 when the command
// reported an error or the dialog could not be answered.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMetaObject>
#include <QPrintDialog>
#include <QSpinBox>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "error_box.h"
#include "font_substitutions.h"
#include "kel_application.h"
#include "kel_doc_main.h"
#include "system_printer.h"

int main(int argc, char** argv) {
  keldoc::KelApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() != 4) {
    std::fprintf(stderr, "usage: print_cups_driver QUEUE DOCUMENT COPIES\n");
    return 2;
  }
  const QString queue = arguments[1];
  const int copies = arguments[3].toInt();
  keldoc::installFontSubstitutions();
  bool failed = false;
  keldoc::setErrorBox([&](const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    failed = true;
  });

  // Answers Qt's print dialog through its own controls once it is up.
  QTimer answer;
  answer.setInterval(20);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    answer.stop();
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* copyCount = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
    auto* collate = dialog->findChild<QCheckBox*>(QStringLiteral("collate"));
    if (!printers || !copyCount || !collate || printers->findText(queue) < 0) {
      std::fprintf(stderr, "the print dialog offers no printer %s or no copies\n",
                   qPrintable(queue));
      failed = true;
      dialog->reject();
      return;
    }
    printers->setCurrentIndex(printers->findText(queue));
    copyCount->setValue(copies);
    collate->setChecked(true);
    dialog->accept();
  });

  auto printer = std::make_shared<keldoc::SystemPrinter>();
  keldoc::PrintServices printing{[printer]() -> keldoc::TNkPrinter& { return *printer; },
                                 [&](QWidget* parent, keldoc::TNkPrintDialog& dialog) {
                                   answer.start();
                                   return keldoc::executePrintDialog(parent, *printer, dialog);
                                 },
                                 [](QWidget*) { return false; }};
  keldoc::TFKelDocMain window({}, printing);
  if (!window.FormCreate({arguments[2]}) || !window.state().CurrentBook) {
    std::fprintf(stderr, "%s was not loaded\n", qPrintable(arguments[2]));
    return 1;
  }
  // Through the event loop, whose handler shows errors, as a click would.
  auto* print = window.findChild<QAction*>(QStringLiteral("A_Print"));
  QMetaObject::invokeMethod(print, &QAction::trigger, Qt::QueuedConnection);
  QCoreApplication::processEvents();
  return failed ? 1 : 0;
}
