#include <QImage>
#include <algorithm>

#include "command_line.h"
#include "kel_book.h"
#include "output_file.h"
#include "output_name.h"
#include "page_picture.h"
#include "page_raster.h"
#include "page_resolution.h"
#include "parallel_work.h"
#include "pdf_export.h"
#include "progress_bar.h"
#include "read_only_document.h"
#include "tool_command.h"

namespace keldoc {
namespace {

void writePage(const ViewerState& state, int index, const PageResolution& resolution,
               PageFormat format, const QString& path) {
  const TKelBook& book = *state.CurrentBook;
  if (format == PageFormat::Pdf) {
    writeOutput(path, [&](QIODevice& device) { writePdf(book, state.title, {index}, device); });
    return;
  }
  const QImage page =
      renderPage(book, index, resolution.dpi, resolution.dpi, resolution.zoom, resolution.fontDpi);
  writeOutput(path, [&](QIODevice& device) { writePagePicture(page, format, device); });
}

int runRender(const CommandLine& commandLine) {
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

  for (const QString& input : inputs) {
    std::vector<ViewerState> books;
    books.push_back(loadReadOnly(input));
    const int count = books.front().CurrentBook->count();
    // One file takes the start page; a name for every page takes them all.
    const std::vector<int> pages =
        commandLine.pages(count, output.namesPages() ? everyPage(count)
                                                     : std::vector<int>{books.front().nowpage - 1});
    if (pages.size() > 1 && !output.namesPages())
      throw UsageError{QStringLiteral("%1 pages would all be written to %2: put %d in the name or "
                                      "give a directory")
                           .arg(pages.size())
                           .arg(output.path(input))};
    // Drawing marks a book's frames as it goes (the page they stand on, the chain
    // being drawn), so each thread draws a copy of its own.
    const int workers = std::min(jobs, int(pages.size()));
    while (int(books.size()) < workers) books.push_back(loadReadOnly(input));
    ProgressBar progress(input, int(pages.size()));
    runInParallel(
        int(pages.size()), workers,
        [&](int i, int worker) {
          writePage(books[worker], pages[i], resolution, format,
                    output.path(input, pages[i] + 1, count));
        },
        [&] { progress.step(); });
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
