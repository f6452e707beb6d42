#include <QGuiApplication>
#include <algorithm>
#include <deque>

#include "command_line.h"
#include "drawing_context.h"
#include "drawing_notices.h"
#include "file_name.h"
#include "kel_book.h"
#include "output_name.h"
#include "page_picture.h"
#include "resolution_options.h"
#include "parallel_work.h"
#include "pdf_export.h"
#include "progress_bar.h"
#include "read_only_document.h"
#include "surface_color.h"
#include "tool_command.h"

namespace keldoc {
namespace {

void writePage(DrawingContext& context, const QString& title, int index,
               const PageResolution& resolution, PageFormat format, const QString& path,
               int bandWorkers) {
  if (format == PageFormat::Pdf) {
    writePdf(context, title, {index}, path);
    return;
  }
  writePagePicture(context, index, resolution, format, path, bandWorkers);
}

int runRender(const CommandLine& commandLine, const CancelFlag& /*stop*/) {
  const QStringList& inputs = commandLine.inputs("document");
  if (!commandLine.isSet(QStringLiteral("output")))
    throw UsageError{QStringLiteral("-o OUT.png or -o DIR/ is required")};
  const PageResolution resolution = pageResolution(commandLine);
  const OutputName output(
      commandLine.value(QStringLiteral("output")),
      inputs.size() > 1 ? QStringLiteral("%n-page-%d.png") : QStringLiteral("page-%d.png"));
  const PageFormat format = output.pageFormat();
  const int jobs = commandLine.jobs();
  output.checkDistinct(inputs);
  output.prepare();

  const RegionalSettings regional = RegionalSettings::fromSystemLocale();
  const SystemColors colors(QGuiApplication::palette());
  for (const QString& input : inputs) {
    const LoadResult document = loadReadOnly(input, regional);
    const TKelBook& book = *document.book;
    const int count = book.count();
    // One file takes the start page (none, a blank sheet, when the book lacks it); a name for
    // every page takes them all.
    const int start = document.startPageIndex();
    const std::vector<int> pages =
        commandLine.pages(count, output.namesPages() ? everyPage(count) : std::vector<int>{start});
    if (pages.size() > 1 && !output.namesPages())
      throw UsageError{QStringLiteral("%1 pages would all be written to %2: put %d in the name or "
                                      "give a directory")
                           .arg(pages.size())
                           .arg(shownFileName(output.path(input)))};
    // The book does not change while it is drawn, so the threads share it; each draws through
    // a context of its own, which holds what one drawing thread keeps. The threads go to pages
    // first; those left over draw the bands of each page.
    const int workers = std::max(1, std::min(jobs, int(pages.size())));
    const int bandWorkers = std::max(1, jobs / workers);
    std::deque<DrawingContext> contexts;
    for (int worker = 0; worker < workers; ++worker) contexts.emplace_back(book, regional, colors);
    {
      ProgressBar progress(shownFileName(input), int(pages.size()));
      runInParallel(
          int(pages.size()), workers,
          [&](int i, int worker) {
            writePage(contexts[size_t(worker)], document.attributes.title, pages[size_t(i)],
                      resolution, format, output.path(input, pages[size_t(i)] + 1, count),
                      bandWorkers);
          },
          [&](int) { progress.step(); });
    }
    for (DrawingContext& context : contexts) warnAboutCutPages(input, context);
  }
  return kExitOk;
}

}  // namespace

ToolCommand renderCommand() {
  return {
      QStringLiteral("render"),
      QStringLiteral("FILE... -o OUT [--pages LIST] [--dpi D] [--zoom Z] [-j N]"),
      QStringLiteral("render pages to PNG, PPM, JPEG or one-page PDF files"),
      QStringLiteral(
          "The format follows OUT's extension: .png, .ppm or .pnm, .jpg or .jpeg, .pdf.\n"
          "A plain file name takes the start page; a name with %d (or %03d for three\n"
          "digits) takes every page, and so does a directory, which receives page-001.png\n"
          "and on, padded to the page count's width (NAME-page-001.png for several\n"
          "documents). - writes one page to standard output as PNG.\n"
          "Without --dpi, pages are drawn as the viewer does on a 96 dpi screen (86 pixels\n"
          "per inch for the layout, fonts at 96); --dpi D draws at D for both, as a printer\n"
          "does."),
      QList<QCommandLineOption>{
          option::output(QStringLiteral("the picture, a name pattern, a directory, or -")),
          option::pages(
              QStringLiteral("the pages to render, in this order (1-3,5,7-; N is the last)"))} +
          resolutionOptions() + QList<QCommandLineOption>{option::jobs()},
      QStringLiteral("doc.keldoc -o page.png\n"
                     "doc.keldoc -r 150 -o page-%03d.png\n"
                     "doc.keldoc --dpi=300 --pages 2-N -o pages/\n"
                     "a.keldoc b.keldoc -p 1 -o %n.jpg"),
      true,
      runRender,
  };
}

}  // namespace keldoc
