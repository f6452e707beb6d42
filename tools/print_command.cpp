#include <QGuiApplication>
#include <QPrinterInfo>

#include "arguments.h"
#include "drawing_context.h"
#include "drawing_notices.h"
#include "error.h"
#include "kel_book.h"
#include "page_list.h"
#include "print_job.h"
#include "read_only_document.h"
#include "surface_color.h"
#include "system_printer.h"
#include "tool_command.h"

namespace keldoc {
namespace {

// One print job, as `lp` would be asked for it.
struct PrintRequest {
  QString document;
  QString queue;  // empty: the default queue
  QString pages;  // a page list; empty: every page
  int copies = 1;
  bool collate = false;
  bool paperFromPrinter = false;  // the queue's paper instead of the document's
};

// Prints the request through the window's print job, without a dialog. Returns
// once CUPS has accepted the job.
int printDocument(const PrintRequest& request) {
  const RegionalSettings regional = RegionalSettings::fromSystemLocale();
  ViewerState state;
  if (!loadReadOnly(request.document, state, regional)) return kExitNotKeldoc;
  const TKelBook& book = *state.CurrentBook;
  if (book.count() == 0)
    throw Error(QStringLiteral("%1 has no pages to print").arg(request.document));
  const std::vector<int> pages =
      pageSequence(request.pages.isEmpty() ? std::vector<PageRange>{{1, book.count()}}
                                           : parsePageList(request.pages, book.count()),
                   TNkPrintDialog::psAllPages, false);

  const QString queue =
      request.queue.isEmpty() ? QPrinterInfo::defaultPrinterName() : request.queue;
  if (queue.isEmpty())
    throw Error(QStringLiteral(
        "no print queue: name one with -P, or make one the default with lpoptions -d"));
  const QPrinterInfo info = QPrinterInfo::printerInfo(queue);
  if (info.isNull())
    throw Error(QStringLiteral("there is no print queue \"%1\" (lpstat -p lists them)").arg(queue));
  SystemPrinter printer(info);
  applyDocumentLayout(printer, book, !request.paperFromPrinter, true);
  const SystemColors colors(QGuiApplication::palette());
  DrawingContext context(book, regional, colors);
  runPrintJob(context, printer, pages, request.copies, request.collate, {});
  warnAboutCutPages(request.document, context);
  return kExitOk;
}

}  // namespace

int runPrint(const QStringList& args) {
  const Arguments arguments(args, {"-P", "--pages", "--copies"},
                            {"--collate", "--paper-from-printer"});
  return printDocument({arguments.single("document"), arguments.value("-P"),
                        arguments.value("--pages"), arguments.integer("--copies", 1, 1, 999),
                        arguments.has("--collate"), arguments.has("--paper-from-printer")});
}

}  // namespace keldoc
