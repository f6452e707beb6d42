#include <QGuiApplication>
#include <QImage>
#include <algorithm>

#include "command_line.h"
#include "device_units.h"
#include "drawing_context.h"
#include "drawing_notices.h"
#include "kel_book.h"
#include "output_name.h"
#include "page_picture.h"
#include "page_raster.h"
#include "read_only_document.h"
#include "surface_color.h"
#include "tool_command.h"

namespace keldoc {
namespace {

constexpr int kDefaultSize = 256;
constexpr int kMaxSize = 4096;

// The start page (the first when the book lacks it), its longer side exactly `size` pixels.
// Pages a limit cut short are named on stderr.
QImage thumbnail(const QString& input, int size) {
  const RegionalSettings regional = RegionalSettings::fromSystemLocale();
  const LoadResult document = loadReadOnly(input, regional);
  const TKelBook& book = *document.book;
  // Without a start page in the book, the first page stands for the document.
  const int index = std::max(0, document.startPageIndex());
  // Render near the wanted size, then scale the longer side to exactly SIZE.
  const double longerMm = std::max(book.pageWidth(), book.pageHeight());
  const int dpi = ResolutionForPixels(size, longerMm);
  const SystemColors colors(QGuiApplication::palette());
  DrawingContext context(book, regional, colors);
  const QImage page = renderPage(context, index, dpi, dpi, 100, dpi)
                          .scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  warnAboutCutPages(input, context);
  return page;
}

int parseSize(const QString& text) {
  bool ok = false;
  const int size = text.toInt(&ok);
  if (!ok || size < 1 || size > kMaxSize)
    throw UsageError{QStringLiteral("SIZE must be a whole number from 1 to %1, not \"%2\"")
                         .arg(kMaxSize)
                         .arg(text)};
  return size;
}

int runThumbnail(const CommandLine& commandLine, const CancelFlag& /*stop*/) {
  // File managers call FILE OUT SIZE with a temporary OUT of any name: always PNG.
  if (!commandLine.isSet(QStringLiteral("output"))) {
    const QStringList& args = commandLine.positional();
    if (args.size() != 3) throw UsageError{QStringLiteral("expected FILE OUT.png SIZE")};
    writePagePicture(thumbnail(args[0], parseSize(args[2])), PageFormat::Png, args[1]);
    return kExitOk;
  }
  const QStringList& inputs = commandLine.inputs("document");
  const int size = commandLine.integer(QStringLiteral("size"), kDefaultSize, 1, kMaxSize);
  const OutputName output(commandLine.value(QStringLiteral("output")), QStringLiteral("%n.png"));
  const PageFormat format = output.pageFormat();
  if (format == PageFormat::Pdf)
    throw UsageError{QStringLiteral("a thumbnail is a picture, not a PDF")};
  output.checkDistinct(inputs);
  output.prepare();
  for (const QString& input : inputs)
    writePagePicture(thumbnail(input, size), format, output.path(input));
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
