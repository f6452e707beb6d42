#include <unistd.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>

#include "arguments.h"
#include "drawing_context.h"
#include "drawing_notices.h"
#include "error.h"
#include "file_name.h"
#include "kel_book.h"
#include "object_drawing.h"
#include "output_file.h"
#include "paper_layout.h"
#include "qpainter_surface.h"
#include "read_only_document.h"
#include "surface_color.h"
#include "tool_command.h"

namespace keldoc {
namespace {

// Resolution of the drawing; the PDF itself is vector, so this only sets
// where text and lines snap.
constexpr int kPdfResolution = 1200;

}  // namespace

int runPdf(const QStringList& args) {
  const Arguments arguments(args, {"-o"});
  const QString path = arguments.single("document");
  if (!arguments.has("-o")) throw UsageError{QStringLiteral("-o OUT.pdf is required")};
  const QString out = arguments.value("-o");

  const RegionalSettings regional = RegionalSettings::fromSystemLocale();
  ViewerState state;
  if (!loadReadOnly(path, state, regional)) return kExitNotKeldoc;
  const TKelBook& book = *state.CurrentBook;
  if (book.count() == 0)
    throw Error(QStringLiteral("%1 has no pages to write").arg(shownFileName(path)));

  OutputFile file(out);
  {
    QPdfWriter writer(&file);
    writer.setTitle(state.title);
    writer.setCreator(QStringLiteral("keldoc-tool"));
    writer.setResolution(kPdfResolution);
    writer.setPageLayout(paperLayout(book));
    QPainter painter(&writer);
    if (!painter.isActive())
      throw Error(QStringLiteral("Cannot write \"%1\": the PDF could not be started")
                      .arg(shownFileName(out)));
    const SystemColors colors(QGuiApplication::palette());
    DrawingContext context(book, regional, colors);
    QPainterSurface surface(painter, kPdfResolution, colors);
    const bool progress = isatty(STDERR_FILENO);
    for (int i = 0; i < book.count(); ++i) {
      if (i > 0) writer.newPage();
      DrawBookPage(i, context, surface, kPdfResolution, kPdfResolution, 100, 0, 0);
      if (progress) std::fprintf(stderr, "\rpage %d of %d", i + 1, book.count());
    }
    if (progress) std::fputc('\n', stderr);
    warnAboutCutPages(path, context);
    if (!painter.end())
      throw Error(QStringLiteral("Cannot write \"%1\": the PDF could not be finished")
                      .arg(shownFileName(out)));
  }
  file.commit();
  return kExitOk;
}

}  // namespace keldoc
