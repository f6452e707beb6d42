/*
 * Carries out a worker's job, from loading the document to the output at the job's target, and
 * sums up the outcome in a reply. runJob calls write, which loads the book, sets up a drawing
 * context and picks a writer by the kind of output. Failures travel up as exceptions, and runJob
 * turns Error, NoPage and std::bad_alloc each into its own JobFailure. The cancel flag is handed
 * to the load and to the drawing context, and is also checked between steps.
 */
#include "job_runner.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>
#include <new>
#include <numeric>

#include "document_description.h"
#include "document_loader.h"
#include "drawing_context.h"
#include "kel_book.h"
#include "output_file.h"
#include "page_picture.h"
#include "page_resolution.h"
#include "page_text_output.h"
#include "pdf_export.h"
#include "surface_color.h"

namespace keldoc {
namespace {

// Thrown apart from Error so that runJob can answer JobFailure::NoPage. It carries no number,
// since runJob takes the page from the job.
struct NoPage {};

// Page indexes from 0, so a book of 3 pages gives 0, 1, 2 and an empty book an empty list.
std::vector<int> everyPageOf(const TKelBook& book) {
  std::vector<int> pages(size_t(book.count()));
  std::iota(pages.begin(), pages.end(), 0);
  return pages;
}

// The book shares the process's picture cache, so that a worker's later jobs on the same
// document find its pictures decoded. Messages name the document as the job does.
LoadResult loadDocument(const WorkerJob& job, const RegionalSettings& regional,
                        const CancelFlag& stop) {
  QFile file(job.document);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("%1: cannot be read: %2").arg(job.name, file.errorString()));
  LoadOptions options;
  options.regional = &regional;
  options.cancel = &stop;
  LoadResult document = loadBook(DocumentSource::device(file, job.name), options);
  // The loader returns its error in the result; throwing it here brings it to runJob the same way
  // as a file that cannot be opened.
  if (document.error) throw *document.error;
  return document;
}

// Jobs count pages from 1, the book from 0: in a book of 3 pages, page 3 gives 2, while 0 and 4
// throw NoPage.
int pageIndex(const TKelBook& book, int page) {
  if (page < 1 || page > book.count()) throw NoPage{};
  return page - 1;
}

// Returns the notices of pages a limit cut short.
QStringList write(const WorkerJob& job, const CancelFlag& stop) {
  const RegionalSettings regional = RegionalSettings::fromSystemLocale();
  const SystemColors colors(QGuiApplication::palette());
  const LoadResult document = loadDocument(job, regional, stop);
  const TKelBook& book = *document.book;
  if (stop.cancelled()) throw Error(QStringLiteral("stopped"), ErrorKind::Cancelled);
  DrawingContext context(book, regional, colors, &stop);
  // Pictures and PDFs are written by functions that take the target path themselves, so they
  // return before the OutputFile below is made for the same path.
  switch (job.output) {
    case JobOutput::Picture:
      // One worker per core: the bands of a page are drawn on this thread.
      writePagePicture(context, pageIndex(book, job.page), {job.dpi, job.dpi, job.zoom},
                       job.jpeg ? PageFormat::Jpeg : PageFormat::Png, job.target,
                       *QThreadPool::globalInstance(), 1);
      return context.takeNotices();
    case JobOutput::Pdf:
      // An empty book has no page to export; for a job whose page is 1, the reply then says the
      // document has no page 1.
      if (book.count() == 0) throw NoPage{};
      writePdf(context, document.attributes.title, everyPageOf(book), job.target);
      return context.takeNotices();
    default:
      break;
  }
  OutputFile out(job.target);
  switch (job.output) {
    case JobOutput::Summary:
      out.write(
          QJsonDocument(QJsonObject{{"pages", book.count()}, {"title", document.attributes.title}})
              .toJson(QJsonDocument::Compact));
      break;
    case JobOutput::Info:
      describeDocument(document, everyPageOf(book), out);
      break;
    case JobOutput::PageText:
      writeDocumentText(book, context, {pageIndex(book, job.page)}, TextForm::CompactJson, colors,
                        out);
      break;
    case JobOutput::PlainText:
      writeDocumentText(book, context, everyPageOf(book), TextForm::Plain, colors, out);
      break;
    default:
      break;
  }
  // Must come before the commit, so that a text cut short by cancelling is not committed as a
  // whole one.
  context.throwIfCancelled();
  out.commit();
  return context.takeNotices();
}

}  // namespace

WorkerReply runJob(const WorkerJob& job, const CancelFlag& stop) {
  WorkerReply reply;
  try {
    reply.notices = write(job, stop);
  } catch (const Error& e) {
    reply.failure = JobFailure::Engine;
    reply.kind = e.kind();
    reply.message = e.message();
  } catch (const NoPage&) {
    reply.failure = JobFailure::NoPage;
    reply.message = QStringLiteral("the document has no page %1").arg(job.page);
  } catch (const std::bad_alloc&) {
    reply.failure = JobFailure::Memory;
    reply.message = QStringLiteral("the document needs more memory than a worker may use");
  }
  return reply;
}

}  // namespace keldoc
