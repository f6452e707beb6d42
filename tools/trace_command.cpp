/*
 * Lists the drawing calls of one document's pages on standard output. DrawBookPage draws each page
 * onto a surface that records the calls as text, and the loop writes them out after a line with
 * the page number. One surface and one context serve all the pages. The stop flag is looked at
 * before the load and again after each page is drawn, so a page's calls are written whole or not
 * at all.
 */
#include <QGuiApplication>

#include "command_line.h"
#include "drawing_context.h"
#include "drawing_notices.h"
#include "kel_book.h"
#include "object_drawing.h"
#include "output_file.h"
#include "output_name.h"
#include "qt_text_measurer.h"
#include "read_only_document.h"
#include "recording_surface.h"
#include "resolution_options.h"
#include "stop_report.h"
#include "surface_color.h"
#include "tool_command.h"

namespace keldoc {
namespace {

// The recording surface, measuring text with the fonts that a screen or
// printer draws with instead of fixed widths, so that lines break where they
// break on paper.
class TraceSurface : public RecordingSurface {
 public:
  using RecordingSurface::RecordingSurface;
  TextMeasurer& measurer() override { return fonts_; }

 private:
  QtTextMeasurer fonts_;
};

int runTrace(const CommandLine& commandLine, const CancelFlag& stop) {
  const QStringList& inputs = commandLine.inputs("document");
  if (inputs.size() != 1) throw UsageError{QStringLiteral("trace takes one document")};
  refuseInputsAsOutputs(inputs, {QStringLiteral("-")});
  const PageResolution resolution = pageResolution(commandLine);
  const RegionalSettings regional = RegionalSettings::fromSystemLocale();
  const StopReport report(inputs);
  report.throwIfStopped(stop, 0);
  const LoadResult document = loadReadOnly(inputs.front(), regional);
  const TKelBook& book = *document.book;
  const SystemColors colors(QGuiApplication::palette());
  DrawingContext context(book, regional, colors, &stop);
  // The surface gets the font resolution, DrawBookPage the layout one. They differ only without
  // --dpi, with 96 for fonts and 86 for layout; -r 600 makes both 600.
  TraceSurface surface(resolution.fontDpi);
  OutputFile out(QStringLiteral("-"));
  const std::vector<int> pages = commandLine.pages(book.count(), everyPage(book.count()));
  for (auto page = pages.begin(); page != pages.end(); ++page) {
    const int index = *page;
    // Otherwise the second page's list would begin with the first page's calls.
    surface.clear();
    DrawBookPage(index, context, surface, resolution.dpi, resolution.dpi, resolution.zoom, 0, 0);
    // The calls of a page drawn after a stop are incomplete: they are left out.
    if (context.cancelled()) {
      // Pages traced before the stop are kept, so the commit must come before the throw, which
      // leaves the function.
      out.commit();
      // The page just drawn counts as left, since its calls were not written: a stop during the
      // second of three pages gives "pages 2-3".
      throw report.stopped(0,
                           undoneOutput(QStringLiteral("-"), {page, pages.end()}, inputs.front()));
    }
    out.write(QStringLiteral("page %1\n").arg(index + 1).toUtf8());
    for (const QString& call : surface.calls()) out.write((call + QLatin1Char('\n')).toUtf8());
  }
  out.commit();
  warnAboutCutPages(inputs.front(), context);
  return kExitOk;
}

}  // namespace

ToolCommand traceCommand() {
  return {
      QStringLiteral("trace"),
      QStringLiteral("FILE [--pages LIST] [--dpi D] [--zoom Z]"),
      QStringLiteral("list the drawing calls of pages, one line each"),
      QStringLiteral("Every page by default, each after a line \"page N\": font, pen and brush\n"
                     "changes, text, lines, shapes and pictures in device pixels, text measured\n"
                     "with the real fonts. Diff two traces to see what changed between two\n"
                     "versions of a document, or of the renderer."),
      QList<QCommandLineOption>{option::pages(
          QStringLiteral("the pages to trace, in this order (1-3,5,7-; N is the last)"))} +
          resolutionOptions(),
      QStringLiteral("doc.keldoc --pages 1 > before.txt\n"
                     "doc.keldoc -r 600 | grep '^text'"),
      true,
      runTrace,
  };
}

}  // namespace keldoc
