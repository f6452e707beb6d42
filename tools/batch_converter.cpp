/*
 * Turns one document into its requested outputs and resumes by looking at which files already
 * exist. convert times the work and turns errors into a record, while convertInto does the steps
 * in order: sweep the folder, skip if nothing is missing, load, then make each output in turn.
 * Several threads may call convert on the same object, since the members are only read there,
 * except the set of swept folders, which has a mutex. Existence is taken to mean completeness, so
 * an output must not appear under its final name before it is whole.
 */
#include "batch_converter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <new>
#include <utility>

#include "command_line.h"
#include "document_description.h"
#include "drawing_context.h"
#include "file_name.h"
#include "kel_book.h"
#include "output_file.h"
#include "output_target.h"
#include "page_picture.h"
#include "page_text_output.h"
#include "pdf_export.h"
#include "read_only_document.h"
#include "thumbnail_picture.h"

namespace keldoc {
namespace {

// Leaves by exception, so it also works from inside the PDF writer's callback. The Cancelled kind
// is what lets convert tell a stop from a failure.
void stopIfAsked(const CancelFlag& stop, const QString& output) {
  if (stop.cancelled())
    throw Error(QStringLiteral("stopped before %1 was complete").arg(shownFileName(output)),
                ErrorKind::Cancelled);
}

// True for an empty list, so the caller has to rule out page pictures, which fixedOutputs does not
// list.
bool allExist(const QStringList& paths) {
  return std::all_of(paths.cbegin(), paths.cend(),
                     [](const QString& path) { return QFileInfo::exists(path); });
}

int digits(int n) { return int(QString::number(n).size()); }

// Each output's name after the document's stem.
QString pdfFile(const QString& stem) { return stem + QStringLiteral(".pdf"); }
QString textFile(const QString& stem) { return stem + QStringLiteral(".txt"); }
QString infoFile(const QString& stem) { return stem + QStringLiteral(".json"); }
QString thumbnailFile(const QString& stem) { return stem + QStringLiteral(".thumbnail.png"); }

// The stem of a file named as one of the outputs above; empty for another name.
QString stemOfOutput(const QString& name) {
  static const QRegularExpression kOutput(
      QStringLiteral(R"(^(.+?)(\.pdf|\.txt|\.json|\.thumbnail\.png|-page-\d+\.png)$)"));
  // The stem is matched lazily but the ending is anchored, so b.thumbnail.png gives b and
  // x.pdf.pdf gives x.pdf.
  return kOutput.match(name).captured(1);
}

// Page pictures padded to the page count's width, so that they sort in page order.
QString pagePicture(const QString& stem, int page, int pageCount) {
  // Page 7 of 120 becomes STEM-page-007.png. The width comes from the document's whole count, not
  // from the pages selected, so a page keeps its name whatever --pages says.
  return QStringLiteral("%1-page-%2.png")
      .arg(stem)
      .arg(page, digits(pageCount), 10, QLatin1Char('0'));
}

}  // namespace

BatchConverter::BatchConverter(const BatchOutputs& outputs, bool force,
                               const CommandLine& commandLine, const RegionalSettings& regional,
                               const SystemColors& colors, QSet<QString> stems)
    : outputs_(outputs),
      force_(force),
      commandLine_(commandLine),
      regional_(regional),
      colors_(colors),
      stems_(std::move(stems)) {}

void BatchConverter::removeLeftoverParts(const QString& folder) {
  // Held through the listing and the removals, not just the lookup. A second thread with a
  // document in this folder must wait until the sweep is over, or its own fresh part file could be
  // deleted as a leftover.
  const std::lock_guard lock(sweeping_);
  if (sweptFolders_.contains(folder)) return;
  sweptFolders_.insert(folder);
  const QDir directory(folder);
  const QStringList parts =
      directory.entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& part : parts) {
    const QByteArray target = partFileTarget(encodeFileName(part));
    // A cut name may stand for another document's output.
    if (target.isEmpty() || target.size() >= kPartNameTargetBytes) continue;
    // Both b.pdf and b-page-3.png lead back to the stem b, which is compared with stems_ after the
    // folder is put before it.
    const QString stem = stemOfOutput(decodeFileName(target));
    if (!stem.isEmpty() && stems_.contains(directory.filePath(stem)))
      QFile::remove(directory.filePath(part));
  }
}

QStringList BatchConverter::fixedOutputs(const QString& stem) const {
  QStringList paths;
  if (outputs_.pdf) paths << pdfFile(stem);
  if (outputs_.text) paths << textFile(stem);
  if (outputs_.info) paths << infoFile(stem);
  if (outputs_.thumbnailSize > 0) paths << thumbnailFile(stem);
  return paths;
}

DocumentRecord BatchConverter::convert(const QString& input, const QString& stem,
                                       const CancelFlag& stop) {
  const auto start = std::chrono::steady_clock::now();
  DocumentRecord record;
  record.input = input;
  try {
    // The record is filled in place, so what was gathered before an exception, such as the page
    // count and finished outputs, is still in it afterwards.
    convertInto(record, stem, stop);
  } catch (const Error& e) {
    record.status = e.kind() == ErrorKind::Cancelled ? DocumentRecord::Status::Cancelled
                                                     : DocumentRecord::Status::Failed;
    record.errorKind = e.kind();
    record.message = e.message();
  } catch (const std::bad_alloc&) {
    record.status = DocumentRecord::Status::Failed;
    record.errorKind = ErrorKind::Limit;
    record.message = QStringLiteral("%1 needs more memory than there is").arg(shownFileName(input));
  }
  // Each output is drawn on its own context, so the same notice can come up once per output.
  record.warnings.removeDuplicates();
  record.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return record;
}

void BatchConverter::convertInto(DocumentRecord& record, const QString& stem,
                                 const CancelFlag& stop) {
  const QString folder = QFileInfo(stem).path();
  const QStringList outputs = fixedOutputs(stem);
  // Without page pictures, whether the work is done shows without reading the document.
  removeLeftoverParts(folder);
  // Page pictures rule this shortcut out because their names need the page count, which only
  // loading gives.
  if (!force_ && !outputs_.png && allExist(outputs)) {
    record.outputs = outputs;
    record.status = DocumentRecord::Status::Skipped;
    return;
  }
  // Comes after the skip test, so a document that is already finished counts as skipped even
  // during a stop.
  if (stop.cancelled())
    throw Error(QStringLiteral("not started: the batch was stopped"), ErrorKind::Cancelled);
  const LoadResult document = loadReadOnly(record.input, regional_);
  const TKelBook& book = *document.book;
  const int count = book.count();
  record.pages = count;
  // The page indexes count from 0; file names add 1.
  const std::vector<int> pages = commandLine_.pages(count, everyPage(count));
  QStringList pictures;
  if (outputs_.png)
    for (const int index : pages) pictures << pagePicture(stem, index + 1, count);
  makeFolder(folder);

  bool wrote = false;
  // Runs write(context) for an output that is missing (or always, with --force), on a drawing
  // context of its own as the single command has, and collects what its drawing warned about.
  const auto make = [&](const QString& path, const auto& write) {
    // An existing output is still listed in the record, so the report names everything the
    // document has, not just what this run wrote.
    if (!force_ && QFileInfo::exists(path)) {
      record.outputs << path;
      return;
    }
    stopIfAsked(stop, path);
    // The context gets the stop flag too, so that a stop can be noticed in the middle of an output
    // and not only between two.
    DrawingContext context(book, regional_, colors_, &stop);
    write(context);
    record.warnings << context.takeNotices();
    record.outputs << path;
    wrote = true;
  };
  if (outputs_.pdf) {
    if (count == 0)
      throw Error(QStringLiteral("%1 has no pages to write").arg(shownFileName(record.input)),
                  ErrorKind::BadValue);
    const QString path = pdfFile(stem);
    make(path, [&](DrawingContext& context) {
      // The callback throws on a stop, which ends the PDF from within the writer.
      writePdf(context, document.attributes.title, pages, path, [&] { stopIfAsked(stop, path); });
    });
  }
  for (qsizetype i = 0; i < pictures.size(); ++i)
    make(pictures[i], [&](DrawingContext& context) {
      // The documents are the batch's parallel work: one thread draws each page's bands.
      writePagePicture(context, pages[size_t(i)], *outputs_.png, PageFormat::Png, pictures[i],
                       *QThreadPool::globalInstance(), 1);
    });
  if (outputs_.text)
    make(textFile(stem), [&](DrawingContext& context) {
      OutputFile out(textFile(stem));
      writeDocumentText(book, context, pages, TextForm::Plain, colors_, out);
      // Text stopped part way is not kept.
      context.throwIfCancelled();
      out.commit();
    });
  if (outputs_.info)
    make(infoFile(stem), [&](DrawingContext&) {
      OutputFile out(infoFile(stem));
      describeDocument(document, pages, out);
      out.commit();
    });
  if (outputs_.thumbnailSize > 0)
    make(thumbnailFile(stem), [&](DrawingContext& context) {
      writePagePicture(thumbnailPicture(document, context, outputs_.thumbnailSize), PageFormat::Png,
                       thumbnailFile(stem));
    });
  // Reached when each output was already there but the document had to be read to know it, as with
  // --png.
  if (!wrote) record.status = DocumentRecord::Status::Skipped;
}

}  // namespace keldoc
