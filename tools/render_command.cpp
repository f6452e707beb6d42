#include <QGuiApplication>
#include <QThreadPool>
#include <algorithm>
#include <deque>

#include "command_line.h"
#include "drawing_context.h"
#include "drawing_notices.h"
#include "file_name.h"
#include "kel_book.h"
#include "output_allowance.h"
#include "output_name.h"
#include "page_picture.h"
#include "parallel_work.h"
#include "pdf_export.h"
#include "picture_warming.h"
#include "progress_bar.h"
#include "read_only_document.h"
#include "resolution_options.h"
#include "stop_report.h"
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
  writePagePicture(context, index, resolution, format, path, *QThreadPool::globalInstance(),
                   bandWorkers);
}

int runRender(const CommandLine& commandLine, const CancelFlag& stop) {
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
  const StopReport report(inputs);
  // One file takes the start page (none, a blank sheet, when the book lacks it); a name for
  // every page takes them all.
  const auto pagesOf = [&](const LoadResult& document) {
    const int count = document.book->count();
    return commandLine.pages(count, output.namesPages()
                                        ? everyPage(count)
                                        : std::vector<int>{document.startPageIndex()});
  };
  // Each picture is decoded at the size the pages draw it as the load checks it, and drawing
  // finds it in the cache: once, not once to check it and again to draw it.
  const auto decodePicturesFirst = [&](const LoadResult& document) {
    if (format == PageFormat::Pdf) return;
    std::vector<int> pages;
    try {
      pages = pagesOf(document);
    } catch (const UsageError&) {
      return;  // said once the load is done
    }
    warmPicturesInParallel(*document.book, regional, colors, pages, resolution,
                           *QThreadPool::globalInstance(), jobs);
  };
  for (qsizetype n = 0; n < inputs.size(); ++n) {
    const QString& input = inputs[n];
    report.throwIfStopped(stop, n);
    const LoadResult document = loadReadOnly(input, regional, decodePicturesFirst);
    report.throwIfStopped(stop, n);
    const TKelBook& book = *document.book;
    const int count = book.count();
    const std::vector<int> pages = pagesOf(document);
    if (pages.size() > 1 && !output.namesPages())
      throw UsageError{QStringLiteral("%1 pages would all be written to %2: put %d in the name or "
                                      "give a directory")
                           .arg(pages.size())
                           .arg(shownFileName(output.path(input)))};
    QStringList outputs;
    for (const int page : pages) outputs << output.path(input, page + 1, count);
    refuseInputsAsOutputs(inputs, outputs);
    // The book does not change while it is drawn, so the threads share it; each draws through
    // a context of its own, which holds what one drawing thread keeps. The threads go to pages
    // first; those left over draw the bands of each page.
    const int workers = std::max(1, std::min(jobs, int(pages.size())));
    const int bandWorkers = std::max(1, jobs / workers);
    // One allowance for the whole output, charged in page order: the same pages are cut, for
    // the same reasons, whatever the number of threads.
    OutputAllowance allowance(count);
    std::deque<DrawingContext> contexts;
    for (int worker = 0; worker < workers; ++worker)
      contexts.emplace_back(book, regional, colors, allowance, &stop);
    // Draws again, on this thread, a page whose drawing beside the pages before it counted on
    // work they went on to spend.
    DrawingContext again(book, regional, colors, allowance, &stop);
    // Each page is drawn once (none outside the book): its charge, and whether it is written,
    // which a stop names.
    std::vector<std::vector<PageCharge>> drawn(pages.size());
    std::vector<char> written(pages.size(), false);
    QStringList notices;
    const auto draw = [&](DrawingContext& context, int i) {
      context.throwIfCancelled();
      writePage(context, document.attributes.title, pages[size_t(i)], resolution, format,
                outputs[i], bandWorkers);
      drawn[size_t(i)] = context.takeDrawnPages();
      written[size_t(i)] = true;
    };
    try {
      ProgressBar progress(shownFileName(input), int(pages.size()));
      runInParallel(
          *QThreadPool::globalInstance(), int(pages.size()), workers,
          [&](int i, int worker) { draw(contexts[size_t(worker)], i); },
          [&](int i) {
            std::vector<PageCharge>& charges = drawn[size_t(i)];
            if (!charges.empty() && !allowance.charge(charges.front())) {
              written[size_t(i)] = false;
              draw(again, i);
              // It now counts on exactly what the pages before it left.
              allowance.charge(charges.front());
            }
            for (const PageCharge& page : charges) notices << page.notices;
            progress.step();
          });
    } catch (const Error& e) {
      if (e.kind() != ErrorKind::Cancelled) throw;
      std::vector<int> undone;
      for (size_t i = 0; i < pages.size(); ++i)
        if (!written[i]) undone.push_back(pages[i]);
      throw report.stopped(
          n, QStringLiteral("%1 of %2 not written").arg(pagesText(undone), shownFileName(input)));
    }
    warnAboutCutPages(input, notices);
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
