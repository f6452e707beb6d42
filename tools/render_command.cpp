#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

#include "arguments.h"
#include "error.h"
#include "kel_book.h"
#include "page_raster.h"
#include "png_writer.h"
#include "read_only_document.h"
#include "tool_command.h"

namespace keldoc {
namespace {

// The viewer on a 96 dpi screen: layout at 86 pixels per inch, fonts at 96.
constexpr int kScreenDx = 86;
constexpr int kScreenFontDpi = 96;

void savePng(const QImage& image, const QString& out) {
  QSaveFile file(out);
  if (!file.open(QIODevice::WriteOnly))
    throw Error(QStringLiteral("cannot write %1: %2").arg(out, file.errorString()));
  try {
    writePng(image, file);
  } catch (const Error& e) {
    throw Error(QStringLiteral("cannot write %1: %2").arg(out, e.message()));
  }
  if (!file.commit())
    throw Error(QStringLiteral("cannot write %1: %2").arg(out, file.errorString()));
}

// The page index from --page, checked against the book; the start page otherwise.
int pageIndex(const Arguments& arguments, const TKelBook& book, int startPage) {
  if (!arguments.has("--page")) return startPage - 1;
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
  const int dpi = arguments.integer("--dpi", kScreenDx, 1, 2400);
  const int fontDpi = explicitDpi ? dpi : kScreenFontDpi;
  const int zoom = arguments.integer("--zoom", 100, 1, 1000);
  const bool everyPage = out.endsWith(QLatin1Char('/')) || QFileInfo(out).isDir();
  if (everyPage && arguments.has("--page"))
    throw UsageError{
        QStringLiteral("--page renders one page: give -o a file name, not a directory")};

  ViewerState state;
  if (!loadReadOnly(path, state)) return kExitNotKeldoc;
  const TKelBook& book = *state.CurrentBook;

  if (!everyPage) {
    savePng(renderPage(book, pageIndex(arguments, book, state.nowpage), dpi, dpi, zoom, fontDpi),
            out);
    return kExitOk;
  }
  if (!QDir().mkpath(out)) throw Error(QStringLiteral("cannot create the directory %1").arg(out));
  for (int i = 0; i < book.count(); ++i)
    savePng(renderPage(book, i, dpi, dpi, zoom, fontDpi),
            QDir(out).filePath(QStringLiteral("page-%1.png").arg(i + 1)));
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

  ViewerState state;
  if (!loadReadOnly(path, state)) return kExitNotKeldoc;
  const TKelBook& book = *state.CurrentBook;
  const int index = state.nowpage >= 1 && state.nowpage <= book.count() ? state.nowpage - 1 : 0;
  // Render near the wanted size, then scale the longer side to exactly SIZE.
  const double longerMm = std::max(book.pageWidth(), book.pageHeight());
  const int dpi = std::max(1, int(std::ceil(size * 25.4 / longerMm)));
  const QImage page = renderPage(book, index, dpi, dpi, 100, dpi);
  savePng(page.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation), out);
  return kExitOk;
}

}  // namespace keldoc
