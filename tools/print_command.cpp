/*
 * Prints one document on a CUPS queue. runPrint turns the command line into a PrintRequest;
 * printDocument loads the document, settles pages, queue and paper in that order, and hands the
 * result to runPrintJob. A wrong page list or queue name therefore ends the command before a job
 * is started. The stop flag travels in the DrawingContext, and a Cancelled error coming back
 * becomes a stop report.
 */
#include <QGuiApplication>
#include <QPrinterInfo>

#include "command_line.h"
#include "cups_queue.h"
#include "drawing_context.h"
#include "drawing_notices.h"
#include "error.h"
#include "file_name.h"
#include "kel_book.h"
#include "page_list.h"
#include "print_job.h"
#include "read_only_document.h"
#include "stop_report.h"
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
// once CUPS has accepted the job; a stop cancels the job.
int printDocument(const PrintRequest& request, const CancelFlag& stop) {
  const RegionalSettings regional = RegionalSettings::fromSystemLocale();
  const LoadResult document = loadReadOnly(request.document, regional);
  const TKelBook& book = *document.book;
  if (book.count() == 0)
    throw Error(QStringLiteral("%1 has no pages to print").arg(shownFileName(request.document)),
                ErrorKind::BadValue);
  // Ranges count pages from 1, as --pages does. The check above leaves at least one page, so the
  // range that stands for an empty list is never reversed.
  const std::vector<int> pages =
      pageSequence(request.pages.isEmpty() ? std::vector<PageRange>{{1, book.count()}}
                                           : parsePageList(request.pages, book.count()),
                   TNkPrintDialog::psAllPages, false);

  // defaultPrinterName() is empty when the system has no default queue; the lookup then gives a
  // null info, and the branch below tells that case from a name no queue has.
  const QString queue =
      request.queue.isEmpty() ? QPrinterInfo::defaultPrinterName() : request.queue;
  const QPrinterInfo info = QPrinterInfo::printerInfo(queue);
  if (info.isNull()) {
    // Without a scheduler no queue is listed, so the missing queue says nothing.
    if (const std::optional<QString> where = unreachablePrintSystem())
      throw Error(QStringLiteral("the print system cannot be reached: no CUPS scheduler answers "
                                 "at %1 (is cupsd running?)")
                      .arg(*where));
    // Tested before the last message, which would otherwise quote an empty name.
    if (queue.isEmpty())
      throw Error(QStringLiteral(
          "no print queue: name one with -P, or make one the default with lpoptions -d"));
    throw Error(QStringLiteral("there is no print queue \"%1\" (lpstat -p lists them)").arg(queue),
                ErrorKind::BadValue);
  }
  SystemPrinter printer(info);
  // The layout has to be on the printer before the job starts. A notice is only a warning:
  // printing goes on.
  if (const std::optional<QString> notice =
          applyDocumentLayout(printer, book, !request.paperFromPrinter, true))
    warnAbout(request.document, *notice);
  const SystemColors colors(QGuiApplication::palette());
  DrawingContext context(book, regional, colors, &stop);
  try {
    runPrintJob(context, printer, pages, request.copies, request.collate, {});
  } catch (const Error& e) {
    // Only a stop is reworded; other errors leave with their own message and kind.
    if (e.kind() != ErrorKind::Cancelled) throw;
    // The report is built from this one document, so its index is 0.
    throw StopReport({request.document})
        .stopped(0, QStringLiteral("the job for %1 cancelled").arg(queue));
  }
  // Comes after the job because the notices are gathered while the pages are drawn.
  warnAboutCutPages(request.document, context);
  return kExitOk;
}

int runPrint(const CommandLine& commandLine, const CancelFlag& stop) {
  const QStringList& inputs = commandLine.inputs("document");
  if (inputs.size() != 1) throw UsageError{QStringLiteral("print takes one document")};
  // Filled by position, so the values must keep the order of PrintRequest's fields. Swapping the
  // last two, both bool, would still compile and would exchange collating with the choice of
  // paper.
  return printDocument({inputs.front(), commandLine.value(QStringLiteral("P")),
                        commandLine.value(QStringLiteral("pages")),
                        commandLine.integer(QStringLiteral("copies"), 1, 1, 999),
                        commandLine.isSet(QStringLiteral("collate")),
                        commandLine.isSet(QStringLiteral("paper-from-printer"))},
                       stop);
}

}  // namespace

// The option names declared here are the ones runPrint looks up as strings, so a rename has to be
// made in both places.
ToolCommand printCommand() {
  return {
      QStringLiteral("print"),
      QStringLiteral(
          "FILE [-P QUEUE] [--pages LIST] [--copies N] [--collate] [--paper-from-printer]"),
      QStringLiteral("print on a CUPS queue as the viewer does, without a dialog"),
      QStringLiteral("The queue is the default one (lpstat -d) unless -P names another. Pages are\n"
                     "printed on the document's paper where the queue has it, otherwise on the\n"
                     "queue's. The exit status is 0 once CUPS has accepted the job."),
      {QCommandLineOption(QStringLiteral("P"),
                          QStringLiteral("the print queue (lpstat -p lists them)"),
                          QStringLiteral("QUEUE")),
       option::pages(QStringLiteral("the pages to print, in this order (1-3,5,7-; N is the last)")),
       QCommandLineOption(QStringLiteral("copies"), QStringLiteral("copies, 1 to 999 (default 1)"),
                          QStringLiteral("N")),
       QCommandLineOption(QStringLiteral("collate"),
                          QStringLiteral("print each copy whole before the next")),
       QCommandLineOption(QStringLiteral("paper-from-printer"),
                          QStringLiteral("use the queue's paper instead of the document's"))},
      QStringLiteral("doc.keldoc\n"
                     "doc.keldoc -P office --pages 1,3-4\n"
                     "doc.keldoc --copies 3 --collate --paper-from-printer"),
      true,
      runPrint,
  };
}

}  // namespace keldoc
