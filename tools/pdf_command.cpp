#include <unistd.h>

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cstdio>

#include "arguments.h"
#include "error.h"
#include "kel_book.h"
#include "paper_layout.h"
#include "qpainter_surface.h"
#include "read_only_document.h"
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

  ViewerState state;
  if (!loadReadOnly(path, state)) return kExitNotKeldoc;
  const TKelBook& book = *state.CurrentBook;
  if (book.count() == 0) throw Error(QStringLiteral("%1 has no pages to write").arg(path));

  QSaveFile file(out);
  if (!file.open(QIODevice::WriteOnly))
    throw Error(QStringLiteral("cannot write %1: %2").arg(out, file.errorString()));
  {
    QPdfWriter writer(&file);
    writer.setTitle(state.title);
    writer.setCreator(QStringLiteral("keldoc-tool"));
    writer.setResolution(kPdfResolution);
    writer.setPageLayout(paperLayout(book));
    QPainter painter(&writer);
    if (!painter.isActive())
      throw Error(QStringLiteral("cannot write %1: the PDF could not be started").arg(out));
    QPainterSurface surface(painter, kPdfResolution);
    const bool progress = isatty(STDERR_FILENO);
    for (int i = 0; i < book.count(); ++i) {
      if (i > 0) writer.newPage();
      book.draw(i, surface, kPdfResolution, kPdfResolution, 100, 0, 0);
      if (progress) std::fprintf(stderr, "\rpage %d of %d", i + 1, book.count());
    }
    if (progress) std::fputc('\n', stderr);
    if (!painter.end())
      throw Error(QStringLiteral("cannot write %1: the PDF could not be finished").arg(out));
  }
  if (!file.commit())
    throw Error(QStringLiteral("cannot write %1: %2").arg(out, file.errorString()));
  return kExitOk;
}

}  // namespace keldoc
