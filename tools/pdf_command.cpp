/*
 * Writes the chosen pages of each input document to a vector PDF, one document after another. The
 * output names are checked and prepared before the first load. Each document gets its own
 * DrawingContext, which takes the stop flag into the drawing and is then asked for the pages that
 * were cut. A stop around a load is caught by throwIfStopped; one during drawing arrives as a
 * Cancelled error and is reported with the pages left undone.
 */
#include <QGuiApplication>

#include "command_line.h"
#include "drawing_context.h"
#include "drawing_notices.h"
#include "error.h"
#include "file_name.h"
#include "kel_book.h"
#include "output_name.h"
#include "pdf_export.h"
#include "progress_bar.h"
#include "read_only_document.h"
#include "stop_report.h"
#include "surface_color.h"
#include "tool_command.h"

namespace keldoc {
namespace {

int runPdf(const CommandLine& commandLine, const CancelFlag& stop) {
  const QStringList& inputs = commandLine.inputs("document");
  if (!commandLine.isSet(QStringLiteral("output")))
    throw UsageError{QStringLiteral("-o OUT.pdf is required")};
  const OutputName output(commandLine.value(QStringLiteral("output")), QStringLiteral("%n.pdf"));
  output.checkDistinct(inputs);
  output.prepare();
  const RegionalSettings regional = RegionalSettings::fromSystemLocale();
  const SystemColors colors(QGuiApplication::palette());
  const StopReport report(inputs);
  for (qsizetype n = 0; n < inputs.size(); ++n) {
    const QString& input = inputs[n];
    report.throwIfStopped(stop, n);
    const LoadResult document = loadReadOnly(input, regional);
    report.throwIfStopped(stop, n);
    const TKelBook& book = *document.book;
    if (book.count() == 0)
      throw Error(QStringLiteral("%1 has no pages to write").arg(shownFileName(input)),
                  ErrorKind::BadValue);
    // Resolved per document, as N in the list is that document's last page: 2-N differs between
    // inputs.
    const std::vector<int> pages = commandLine.pages(book.count(), everyPage(book.count()));
    DrawingContext context(book, regional, colors, &stop);
    // Outside the try, so that the handler can still read it.
    size_t drawn = 0;
    try {
      // Inside the try, so its destructor ends the bar's line before the handler or
      // warnAboutCutPages runs.
      ProgressBar progress(shownFileName(input), int(pages.size()));
      writePdf(context, document.attributes.title, pages, output.path(input), [&] {
        ++drawn;
        progress.step();
      });
    } catch (const Error& e) {
      if (e.kind() != ErrorKind::Cancelled) throw;
      // The first `drawn` entries are skipped: with pages {4, 0, 2} and one drawn, {0, 2} are
      // passed on as undone.
      throw report.stopped(n, undoneOutput(output.path(input),
                                           {pages.begin() + qsizetype(drawn), pages.end()}, input));
    }
    warnAboutCutPages(input, context);
  }
  return kExitOk;
}

}  // namespace

ToolCommand pdfCommand() {
  return {
      QStringLiteral("pdf"),
      QStringLiteral("FILE... -o OUT.pdf [--pages LIST]"),
      QStringLiteral("write pages as a vector PDF at the document's paper size"),
      QStringLiteral("Every page by default. With several documents, OUT names each one's PDF\n"
                     "with %n, or is a directory that receives NAME.pdf for each."),
      {option::output(QStringLiteral("the PDF, a name pattern with %n, a directory, or - for "
                                     "standard output")),
       option::pages(
           QStringLiteral("the pages to write, in this order (1-3,5,7-; N is the last)"))},
      QStringLiteral("doc.keldoc -o doc.pdf\n"
                     "doc.keldoc -o - --pages 2-N | lp\n"
                     "*.keldoc -o pdf/"),
      true,
      runPdf,
  };
}

}  // namespace keldoc
