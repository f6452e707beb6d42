/*
 * Runs one conversion over the documents of a manifest, or over one shard of them. The options are
 * turned into outputs, shard, layout and job count before the manifest is read, so a mistake there
 * costs no work. Output stems are then worked out for the whole manifest, the shard picks its
 * positions, and a shared BatchConverter converts them in parallel. Each result waits in a slot of
 * its own until it is reported, and the exit status follows from the stop flag first and the
 * failure count second.
 */
#include <QGuiApplication>
#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "batch_converter.h"
#include "batch_layout.h"
#include "batch_manifest.h"
#include "batch_report.h"
#include "command_line.h"
#include "output_name.h"
#include "parallel_work.h"
#include "progress_bar.h"
#include "resolution_options.h"
#include "surface_color.h"
#include "thumbnail_picture.h"
#include "tool_command.h"

namespace keldoc {
namespace {

// Collects the outputs asked for and refuses a command that asks for none, since the batch would
// otherwise read documents and write nothing. The resolution is read only with --png, and its
// presence in the optional is what later switches the page pictures on.
BatchOutputs requestedOutputs(const CommandLine& commandLine) {
  BatchOutputs outputs;
  outputs.pdf = commandLine.isSet(QStringLiteral("pdf"));
  if (commandLine.isSet(QStringLiteral("png"))) outputs.png = pageResolution(commandLine);
  outputs.text = commandLine.isSet(QStringLiteral("text"));
  outputs.info = commandLine.isSet(QStringLiteral("info"));
  // The fallback 0 lies below the smallest size allowed, 1, so it can stand for "no thumbnail"
  // here and in the converter.
  outputs.thumbnailSize = commandLine.integer(QStringLiteral("thumbnail"), 0, 1, kMaxThumbnailSize);
  if (!outputs.pdf && !outputs.png && !outputs.text && !outputs.info && outputs.thumbnailSize == 0)
    throw UsageError{
        QStringLiteral("no output asked for: give --pdf, --png, --text, --info or --thumbnail")};
  return outputs;
}

// The stem of every document of the manifest, checked to be distinct over the whole manifest so
// that no two tasks of a sharded batch write the same file.
QStringList outputStems(const QStringList& inputs, const BatchLayout& layout) {
  // Runs parallel to inputs: stems[i] belongs to inputs[i], and the caller indexes both with the
  // same manifest position.
  QStringList stems;
  stems.reserve(inputs.size());
  for (qsizetype i = 0; i < inputs.size(); ++i) stems << layout.stem(inputs[i], i);
  // With --name %n, a/x.keldoc and b/x.keldoc both get the stem DIR/x. Shards 0/2 and 1/2 could
  // take one each and neither would see the clash in its own part, which is why the full list is
  // checked before sharding.
  refuseSharedOutputs(inputs, stems);
  return stems;
}

// Throws UsageError for a bad command line and a Cancelled error after a stop; otherwise the exit
// status tells whether any document failed. One failing document does not end the run, because
// convert turns its error into a record.
int runBatch(const CommandLine& commandLine, const CancelFlag& stop) {
  const QStringList& arguments = commandLine.inputs("manifest");
  if (arguments.size() > 1)
    throw UsageError{
        QStringLiteral("one manifest, not %1 (list the documents in it)").arg(arguments.size())};
  if (!commandLine.isSet(QStringLiteral("output")))
    throw UsageError{QStringLiteral("-o DIR is required")};
  const BatchOutputs outputs = requestedOutputs(commandLine);
  // Without --shard, 0/1 takes everything, since any key modulo 1 is 0. No separate path for an
  // unsharded batch is needed.
  const Shard shard = parseShard(
      commandLine.isSet(QStringLiteral("shard")) ? commandLine.value(QStringLiteral("shard"))
                                                 : QStringLiteral("0/1"),
      commandLine.isSet(QStringLiteral("shard-by")) ? commandLine.value(QStringLiteral("shard-by"))
                                                    : QStringLiteral("position"));
  const BatchLayout layout(
      commandLine.value(QStringLiteral("output")), commandLine.value(QStringLiteral("base")),
      commandLine.isSet(QStringLiteral("name")) ? commandLine.value(QStringLiteral("name"))
                                                : QStringLiteral("%p"));
  const int jobs = commandLine.jobs();

  const QStringList inputs =
      readManifest(arguments.front(), commandLine.isSet(QStringLiteral("null")));
  const QStringList stems = outputStems(inputs, layout);
  // Holds manifest positions, not paths. Shard 1/3 of seven documents gives {1, 4}, so item 1 of
  // the parallel work below is the document at position 4.
  std::vector<qsizetype> mine;
  for (qsizetype i = 0; i < inputs.size(); ++i)
    if (shard.takes(i, inputs[i])) mine.push_back(i);

  BatchReport report(commandLine.value(QStringLiteral("report")));
  // Locale and colors are read once, so that every document of the run is drawn with the same
  // settings. The converter keeps references to both, and to commandLine, so they have to outlive
  // it.
  const RegionalSettings regional = RegionalSettings::fromSystemLocale();
  const SystemColors colors(QGuiApplication::palette());
  QSet<QString> myStems;
  // Only this shard's stems go to the converter, which uses them to tell its own leftover part
  // files from those that other tasks are still writing.
  for (const qsizetype position : mine) myStems.insert(stems[position]);
  BatchConverter converter(outputs, commandLine.isSet(QStringLiteral("force")), commandLine,
                           regional, colors, std::move(myStems));
  // Finished records wait here until every document before them is reported, in manifest order.
  std::vector<std::unique_ptr<DocumentRecord>> records(mine.size());
  // Both counters are plain ints touched only by the reporting callback, never by the converting
  // one. They rely on reports coming one at a time.
  int failed = 0;
  int cancelled = 0;
  {
    // The block ends the bar's life before the closing summary is printed or the stop is thrown.
    ProgressBar progress(QStringLiteral("batch"), int(mine.size()), QStringLiteral("documents"));
    // No more workers than documents, and at least one: 8 jobs for 3 documents give 3, and an
    // empty shard gives 1 rather than 0.
    runInParallel(
        *QThreadPool::globalInstance(), int(mine.size()), std::min<int>(jobs, std::max<int>(1, int(mine.size()))),
        [&](int item, int) {
          const qsizetype position = mine[size_t(item)];
          // Each worker fills only the slot of its own item, and the vector has its full size
          // beforehand, so no slot moves while others are being written.
          records[size_t(item)] = std::make_unique<DocumentRecord>(
              converter.convert(inputs[position], stems[position], stop));
        },
        [&](int item) {
          const DocumentRecord& record = *records[size_t(item)];
          // A failure is printed as soon as its turn comes. Cancelled documents are only counted,
          // as one stop can leave many of them and a single closing message covers them all.
          if (record.status == DocumentRecord::Status::Failed) {
            ++failed;
            std::fprintf(stderr, "keldoc-tool batch: %s\n", qPrintable(record.message));
          }
          if (record.status == DocumentRecord::Status::Cancelled) ++cancelled;
          report.add(record);
          // The record is freed once reported, so a long batch holds only those still waiting for
          // an earlier document.
          records[size_t(item)].reset();
          progress.step();
        });
  }
  // A stop outranks failures: with 2 failed and 3 cancelled of 10, the error says 3 of 10 are not
  // finished, and the 2 have already been printed one by one.
  if (stop.cancelled())
    throw Error(QStringLiteral("stopped: %1 of %2 documents not finished; run the same command "
                               "again to finish them")
                    .arg(cancelled)
                    .arg(mine.size()),
                ErrorKind::Cancelled);
  if (failed > 0) {
    std::fprintf(stderr, "keldoc-tool batch: %d of %d documents failed\n", failed,
                 int(mine.size()));
    return kExitFailure;
  }
  // Also reached by a shard that takes no document, such as 5/8 of a three-document manifest:
  // nothing in it can fail.
  return kExitOk;
}

}  // namespace

// Ties the option declarations to runBatch. The names here are the strings that requestedOutputs
// and runBatch look up, so renaming one means changing both places. The help also spells out
// defaults (%p, position) and the thumbnail limit, which the code takes from its own fallbacks and
// kMaxThumbnailSize; they have to be kept in step by hand.
ToolCommand batchCommand() {
  return {
      QStringLiteral("batch"),
      QStringLiteral("MANIFEST -o DIR [--pdf] [--png] [--text] [--info] [--thumbnail SIZE]"),
      QStringLiteral("convert every document a manifest lists, resuming where a run stopped"),
      QStringLiteral(
          "MANIFEST lists one document a line (NUL-separated with -0; - is standard input).\n"
          "Each document's outputs go under DIR with its path kept: a/b.keldoc gives\n"
          "DIR/a/b.pdf, DIR/a/b-page-1.png, DIR/a/b.txt, DIR/a/b.json and\n"
          "DIR/a/b.thumbnail.png, each the file the pdf, render, text, info and thumbnail\n"
          "commands write. An output that exists is complete (outputs are written beside\n"
          "and renamed into place) and is kept, so a run that was killed finishes the rest\n"
          "when run again; --force writes everything anew. A document that fails is\n"
          "reported and the batch goes on: exit status 0 when all succeeded, 1 when some\n"
          "failed. --shard I/N takes every Nth document from the Ith (or those whose path\n"
          "hashes to I with --shard-by hash), so N tasks split a manifest without talking\n"
          "to each other; env/N reads I from SLURM_ARRAY_TASK_ID or JOB_COMPLETION_INDEX.\n"
          "SIGTERM or SIGINT starts no new document, stops the ones under way at their\n"
          "next page, completes the report and exits with 128 plus the signal."),
      QList<QCommandLineOption>{
          option::output(QStringLiteral("the directory that receives the outputs")),
          QCommandLineOption(QStringLiteral("pdf"), QStringLiteral("write STEM.pdf")),
          QCommandLineOption(QStringLiteral("png"),
                             QStringLiteral("write each page as STEM-page-N.png (see --dpi)")),
          QCommandLineOption(QStringLiteral("text"), QStringLiteral("write the text as STEM.txt")),
          QCommandLineOption(QStringLiteral("info"),
                             QStringLiteral("write the description as STEM.json")),
          QCommandLineOption(QStringLiteral("thumbnail"),
                             QStringLiteral("write STEM.thumbnail.png, its longer side SIZE "
                                            "pixels (1 to 4096)"),
                             QStringLiteral("SIZE")),
          option::pages(QStringLiteral("the pages of each document, in this order (1-3,5,7-; N "
                                       "is the last)"))} +
          resolutionOptions() +
          QList<QCommandLineOption>{
              QCommandLineOption(
                  {QStringLiteral("0"), QStringLiteral("null")},
                  QStringLiteral("the manifest's paths end with NUL, as find -print0 writes")),
              QCommandLineOption(QStringLiteral("base"),
                                 QStringLiteral("keep the inputs' paths relative to DIR (default: "
                                                "as the manifest writes them)"),
                                 QStringLiteral("DIR")),
              QCommandLineOption(
                  QStringLiteral("name"),
                  QStringLiteral("STEM as a pattern: %p the path without extension (the "
                                 "default), %n the name alone, %i the line number"),
                  QStringLiteral("PATTERN")),
              QCommandLineOption(QStringLiteral("report"),
                                 QStringLiteral("write one JSON line per document to FILE (- "
                                                "for standard output)"),
                                 QStringLiteral("FILE")),
              QCommandLineOption(QStringLiteral("force"),
                                 QStringLiteral("write outputs that exist again")),
              QCommandLineOption(QStringLiteral("shard"),
                                 QStringLiteral("take shard I of N (0 to N-1), or env/N for the "
                                                "scheduler's task index"),
                                 QStringLiteral("I/N")),
              QCommandLineOption(QStringLiteral("shard-by"),
                                 QStringLiteral("position (the default) or hash of the path"),
                                 QStringLiteral("RULE")),
              QCommandLineOption({QStringLiteral("j"), QStringLiteral("jobs")},
                                 QStringLiteral("documents converted at once (default: the "
                                                "number of cores)"),
                                 QStringLiteral("N"))},
      QStringLiteral(
          "list.txt -o out/ --pdf --report report.jsonl\n"
          "- -0 -o out/ --text --info < <(find docs -name '*.keldoc' -print0)\n"
          "list.txt -o thumbs/ --name %n --thumbnail 256 -j 8\n"
          "list.txt -o out/ --pdf --shard env/64 --report report-$SLURM_ARRAY_TASK_ID.jsonl"),
      true,
      runBatch,
  };
}

}  // namespace keldoc
