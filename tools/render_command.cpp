#include <QDir>
#include <QGuiApplication>
#include <algorithm>

#include "arguments.h"
#include "device_units.h"
#include "drawing_context.h"
#include "drawing_notices.h"
#include "error.h"
#include "kel_book.h"
#include "output_file.h"
#include "output_target.h"
#include "page_raster.h"
#include "png_writer.h"
#include "read_only_document.h"
#include "surface_color.h"
#include "tool_command.h"

namespace keldoc {
namespace {

void savePng(const QImage& image, const QString& out) {
  OutputFile file(out);
  writePng(image, file);
  file.commit();
}

// The page index from --page, checked against the book; the start page otherwise, or none
// (a blank sheet) when the start page is not in the book.
int pageIndex(const Arguments& arguments, const TKelBook& book, int startPage) {
  if (!arguments.has("--page"))
    return startPage >= 1 && startPage <= book.count() ? startPage - 1 : -1;
  const int page = arguments.integer("--page", 1, 1, 99999);
  if (page > book.count())
    throw Error(QStringLiteral("page %1 does not exist: the document has %2 pages")
                    .arg(page)
                    .arg(book.count()));
  return page - 1;
}

}  // namespace

int runRender(const QStringList& args) {
  const Arguments arguments(args, {"-o", "--page", "--dpi", "--zoom"});
  const QString path = arguments.single("document");
  if (!arguments.has("-o")) throw UsageError{QStringLiteral("-o OUT.png or -o DIR/ is required")};
  const QString out = arguments.value("-o");
  const bool explicitDpi = arguments.has("--dpi");
  // By default the viewer on a standard screen: pages at its drawing resolution, fonts at its own.
  const int dpi = arguments.integer("--dpi", ScreenResolution(kStandardScreenDpi), 1, 2400);
  const int fontDpi = explicitDpi ? dpi : kStandardScreenDpi;
  const int zoom = arguments.integer("--zoom", 100, 1, 1000);
  const bool everyPage = namesFolder(out);
  if (everyPage && arguments.has("--page"))
    throw UsageError{
        QStringLiteral("--page renders one page: give -o a file name, not a directory")};

  const RegionalSettings regional = RegionalSettings::fromSystemLocale();
  ViewerState state;
  if (!loadReadOnly(path, state, regional)) return kExitNotKeldoc;
  const TKelBook& book = *state.CurrentBook;
  const SystemColors colors(QGuiApplication::palette());
  DrawingContext context(book, regional, colors);

  if (!everyPage) {
    savePng(renderPage(context, pageIndex(arguments, book, state.nowpage), dpi, dpi, zoom, fontDpi),
            out);
    warnAboutCutPages(path, context);
    return kExitOk;
  }
  makeFolder(out);
  for (int i = 0; i < book.count(); ++i)
    savePng(renderPage(context, i, dpi, dpi, zoom, fontDpi),
            QDir(out).filePath(QStringLiteral("page-%1.png").arg(i + 1)));
  warnAboutCutPages(path, context);
  return kExitOk;
}

int runThumbnail(const QStringList& args) {
  const Arguments arguments(args, {});
  if (arguments.positional().size() != 3)
    throw UsageError{QStringLiteral("expected FILE OUT.png SIZE")};
  const QString path = arguments.positional()[0];
  const QString out = arguments.positional()[1];
  bool ok = false;
  const int size = arguments.positional()[2].toInt(&ok);
  if (!ok || size < 1 || size > 4096)
    throw UsageError{QStringLiteral("SIZE must be a whole number from 1 to 4096")};

  const RegionalSettings regional = RegionalSettings::fromSystemLocale();
  ViewerState state;
  if (!loadReadOnly(path, state, regional)) return kExitNotKeldoc;
  const TKelBook& book = *state.CurrentBook;
  const int index = state.nowpage >= 1 && state.nowpage <= book.count() ? state.nowpage - 1 : 0;
  // Render near the wanted size, then scale the longer side to exactly SIZE.
  const double longerMm = std::max(book.pageWidth(), book.pageHeight());
  const int dpi = ResolutionForPixels(size, longerMm);
  const SystemColors colors(QGuiApplication::palette());
  DrawingContext context(book, regional, colors);
  const QImage page = renderPage(context, index, dpi, dpi, 100, dpi);
  savePng(page.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation), out);
  warnAboutCutPages(path, context);
  return kExitOk;
}

}  // namespace keldoc
