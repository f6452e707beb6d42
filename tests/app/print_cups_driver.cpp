// Prints a document with the viewer window's print command on a named print
// queue: Qt's print dialog comes up and is answered through its own controls
// as a user would. Answers after the document, as name=value:
//   copies=N  collate=0|1  pages=LIST (the page list)  set=odd|even
//   reverse=1  paper=NAME (picked in the printer's properties)
//   paper-shown=NAME (the paper the properties show when opened; then cancelled)
//   file=PATH (Qt's PDF file entry instead of the queue)
//   removed-then-again=1 (the queue is removed after the job, and the document
//   printed again with whatever the dialog then shows)
// Writes the window's status message to stdout. Exits with 1 when the command
// reported an error or the dialog could not be answered.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "error_box.h"
#include "font_substitutions.h"
#include "kel_application.h"
#include "kel_doc_main.h"
#include "system_printer.h"

namespace {

bool failed = false;

void fail(const QString& message) {
  std::fprintf(stderr, "%s\n", qPrintable(message));
  failed = true;
}

template <typename Control>
Control* control(QWidget& dialog, const char* name) {
  auto* found = dialog.findChild<Control*>(QString::fromLatin1(name));
  if (!found) fail(QStringLiteral("the print dialog has no control %1").arg(name));
  return found;
}

// Picks a paper in the printer's properties dialog, a second modal dialog.
void choosePaper(QDialog& dialog, const QString& paper) {
  QTimer::singleShot(0, &dialog, [&dialog, paper] {
    auto* properties = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    auto* papers = properties ? control<QComboBox>(*properties, "pageSizeCombo") : nullptr;
    if (!papers || papers->findText(paper) < 0) {
      fail(QStringLiteral("the printer's properties offer no paper %1").arg(paper));
      if (properties) properties->reject();
      return;
    }
    papers->setCurrentIndex(papers->findText(paper));
    properties->accept();
  });
  if (auto* button = control<QPushButton>(dialog, "properties")) button->click();
}

// Opens the printer's properties, checks the paper they show first, and cancels them.
void checkShownPaper(QDialog& dialog, const QString& paper) {
  QTimer::singleShot(0, &dialog, [paper] {
    auto* properties = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    auto* papers = properties ? control<QComboBox>(*properties, "pageSizeCombo") : nullptr;
    if (papers && papers->currentText() != paper)
      fail(QStringLiteral("the printer's properties open on %1, not %2")
               .arg(papers->currentText(), paper));
    if (properties) properties->reject();
  });
  if (auto* button = control<QPushButton>(dialog, "properties")) button->click();
}

void answer(QPrintDialog& dialog, const QString& queue, const QStringList& answers) {
  auto* printers = control<QComboBox>(dialog, "printers");
  if (!printers || printers->findText(queue) < 0) {
    fail(QStringLiteral("the print dialog offers no printer %1").arg(queue));
    return;
  }
  printers->setCurrentIndex(printers->findText(queue));
  for (const QString& item : answers) {
    const QString name = item.section(u'=', 0, 0);
    const QString value = item.section(u'=', 1);
    if (name == u"copies") {
      if (auto* copies = control<QSpinBox>(dialog, "copies")) copies->setValue(value.toInt());
    } else if (name == u"collate") {
      if (auto* collate = control<QCheckBox>(dialog, "collate")) collate->setChecked(value == u"1");
    } else if (name == u"reverse") {
      if (auto* reverse = control<QCheckBox>(dialog, "reverse")) reverse->setChecked(value == u"1");
    } else if (name == u"pages") {
      auto* list = control<QRadioButton>(dialog, "pagesRadioButton");
      auto* edit = control<QLineEdit>(dialog, "pagesLineEdit");
      if (list && edit) {
        list->setChecked(true);
        edit->setText(value);
      }
    } else if (name == u"set") {
      // The dialog lists all, odd and even pages in this order.
      if (auto* set = control<QComboBox>(dialog, "pageSetCombo"))
        set->setCurrentIndex(value == u"odd" ? 1 : 2);
    } else if (name == u"paper") {
      choosePaper(dialog, value);
    } else if (name == u"paper-shown") {
      checkShownPaper(dialog, value);
    } else if (name == u"file") {
      // Qt lists its PDF file last.
      printers->setCurrentIndex(printers->count() - 1);
      if (auto* file = control<QLineEdit>(dialog, "filename")) file->setText(value);
    } else if (name == u"removed-then-again") {
      // after the job: see main()
    } else {
      fail(QStringLiteral("unknown answer %1").arg(item));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  keldoc::KelApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() < 3) {
    std::fprintf(stderr, "usage: print_cups_driver QUEUE DOCUMENT [NAME=VALUE...]\n");
    return 2;
  }
  const QString queue = arguments[1];
  keldoc::installFontSubstitutions();
  keldoc::setErrorBox([](const QString& message) { fail(message); });

  const QStringList answers = arguments.mid(3);
  // Answers Qt's print dialog through its own controls once it is up; a second
  // time it is confirmed as it comes.
  int dialogsShown = 0;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll.stop();
    if (++dialogsShown == 1) answer(*dialog, queue, answers);
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (failed || !buttons)
      dialog->reject();
    else  // the Print button checks the fields first, as for a user
      buttons->button(QDialogButtonBox::Ok)->click();
  });

  auto printer = std::make_shared<keldoc::SystemPrinter>();
  keldoc::PrintServices printing{[printer]() -> keldoc::TNkPrinter& { return *printer; },
                                 [&](QWidget* parent, keldoc::TNkPrintDialog& dialog) {
                                   poll.start();
                                   return keldoc::executePrintDialog(parent, *printer, dialog);
                                 },
                                 [](QWidget*) { return false; }};
  keldoc::TFKelDocMain window({}, printing);
  const bool started = window.FormCreate({arguments[2]});
  while (window.loading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (!started || !window.state().CurrentBook) {
    std::fprintf(stderr, "%s was not loaded\n", qPrintable(arguments[2]));
    return 1;
  }
  // Through the event loop, whose handler shows errors, as a click would.
  auto* print = window.findChild<QAction*>(QStringLiteral("A_Print"));
  // The job prints on a thread of its own; the window hears of its end through the event loop.
  const auto printAndWait = [&] {
    QMetaObject::invokeMethod(print, &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    while (window.busy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  };
  printAndWait();
  if (!failed && answers.contains(QStringLiteral("removed-then-again=1"))) {
    if (QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue}) != 0)
      fail(QStringLiteral("lpadmin could not remove %1").arg(queue));
    printAndWait();
    if (dialogsShown != 2) fail(QStringLiteral("the print dialog did not come up again"));
  }
  std::printf("status: %s\n", qPrintable(window.statusBar()->currentMessage()));
  return failed ? 1 : 0;
}
