/*
 * Renders a small picture of each document's start page, under two command line forms. Without
 * --output exactly FILE, OUT and SIZE are read and a PNG is written; with it the inputs are taken
 * in a loop, in the format the output name implies. Both forms use the thumbnail overload that
 * takes a StopReport, which calls the other one and rewords its cancellation. A picture is
 * complete before writePagePicture gets it, so a stop while drawing writes nothing for that input.
 */
#include <QGuiApplication>
#include <QImage>

#include "command_line.h"
#include "drawing_context.h"
#include "drawing_notices.h"
#include "file_name.h"
#include "output_name.h"
#include "page_picture.h"
#include "read_only_document.h"
#include "stop_report.h"
#include "surface_color.h"
#include "thumbnail_picture.h"
#include "tool_command.h"

namespace keldoc {
namespace {

// The help text below spells out this 256 and the limit of 4096, so a change to either number is
// needed there too.
constexpr int kDefaultSize = 256;

// The start page's thumbnail; pages a limit cut short are named on stderr. Throws an Error of
// kind Cancelled, with nothing drawn or drawn in part, once stop is set.
QImage thumbnail(const QString& input, int size, const CancelFlag& stop) {
  const RegionalSettings regional = RegionalSettings::fromSystemLocale();
  const LoadResult document = loadReadOnly(input, regional);
  const SystemColors colors(QGuiApplication::palette());
  DrawingContext context(*document.book, regional, colors, &stop);
  const QImage page = thumbnailPicture(document, context, size);
  warnAboutCutPages(input, context);
  return page;
}

int parseSize(const QString& text) {
  bool ok = false;
  const int size = text.toInt(&ok);
  // toInt clears ok for text such as "12.5", "big" or nothing at all, so those end in the same
  // message as 0 or 4097.
  if (!ok || size < 1 || size > kMaxThumbnailSize)
    throw UsageError{QStringLiteral("SIZE must be a whole number from 1 to %1, not \"%2\"")
                         .arg(kMaxThumbnailSize)
                         .arg(text)};
  return size;
}

// The thumbnail of input, or the stop error naming it as not written.
QImage thumbnail(const StopReport& report, qsizetype n, const QString& input, int size,
                 const CancelFlag& stop) {
  report.throwIfStopped(stop, n);
  try {
    return thumbnail(input, size, stop);
  } catch (const Error& e) {
    // Only a cancellation is reworded, to name this thumbnail and the inputs after it; other
    // errors pass on unchanged.
    if (e.kind() != ErrorKind::Cancelled) throw;
    throw report.stopped(
        n, QStringLiteral("the thumbnail of %1 not written").arg(shownFileName(input)));
  }
}

int runThumbnail(const CommandLine& commandLine, const CancelFlag& stop) {
  // File managers call FILE OUT SIZE with a temporary OUT of any name: always PNG.
  if (!commandLine.isSet(QStringLiteral("output"))) {
    const QStringList& args = commandLine.positional();
    if (args.size() != 3) throw UsageError{QStringLiteral("expected FILE OUT.png SIZE")};
    refuseInputsAsOutputs({args[0]}, {args[1]});
    // The report holds this one input, so a stop names nothing else. parseSize runs before the
    // document is loaded, so a bad SIZE costs no reading.
    writePagePicture(thumbnail(StopReport({args[0]}), 0, args[0], parseSize(args[2]), stop),
                     PageFormat::Png, args[1]);
    return kExitOk;
  }
  const QStringList& inputs = commandLine.inputs("document");
  const int size = commandLine.integer(QStringLiteral("size"), kDefaultSize, 1, kMaxThumbnailSize);
  const OutputName output(commandLine.value(QStringLiteral("output")), QStringLiteral("%n.png"));
  const PageFormat format = output.pageFormat();
  // Tested before prepare and the loop, so no document is loaded for a PDF name.
  if (format == PageFormat::Pdf)
    throw UsageError{QStringLiteral("a thumbnail is a picture, not a PDF")};
  output.checkDistinct(inputs);
  output.prepare();
  const StopReport report(inputs);
  // Each picture is written before the next document is begun, so a stop at the third input comes
  // after the first two are done.
  for (qsizetype n = 0; n < inputs.size(); ++n)
    writePagePicture(thumbnail(report, n, inputs[n], size, stop), format, output.path(inputs[n]));
  return kExitOk;
}

}  // namespace

ToolCommand thumbnailCommand() {
  return {
      QStringLiteral("thumbnail"),
      QStringLiteral("FILE OUT.png SIZE | FILE... -o OUT --size SIZE"),
      QStringLiteral("render the start page with its longer side SIZE pixels"),
      QStringLiteral("The first form is the one file managers call (always PNG); the second takes\n"
                     "several documents, and OUT's extension chooses PNG, PPM or JPEG."),
      {option::output(QStringLiteral("the picture, a name pattern with %n, or a directory")),
       QCommandLineOption({QStringLiteral("s"), QStringLiteral("size")},
                          QStringLiteral("the longer side in pixels, 1 to 4096 (default 256)"),
                          QStringLiteral("SIZE"))},
      QStringLiteral("doc.keldoc thumb.png 256\n"
                     "*.keldoc -o thumbs/ -s 128"),
      true,
      runThumbnail,
  };
}

}  // namespace keldoc
