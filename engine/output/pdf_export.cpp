/*
 * Draws the requested pages in turn, on the calling thread, through one painter into a single PDF,
 * and commits the file only once the painter has ended successfully.
 */
#include "pdf_export.h"

#include <QPainter>
#include <QPdfWriter>

#include "device_units.h"
#include "drawing_context.h"
#include "error.h"
#include "file_name.h"
#include "object_drawing.h"
#include "output_file.h"
#include "paper_layout.h"
#include "qpainter_surface.h"

namespace keldoc {

void writePdf(DrawingContext& context, const QString& title, const std::vector<int>& pages,
              const QString& target, const std::function<void()>& pageDone) {
  const auto failed = [&](const char* step) {
    return Error(QStringLiteral("Cannot write \"%1\": the PDF could not be %2")
                     .arg(shownFileName(target), QLatin1String(step)));
  };
  OutputFile file(target);
  {
    // This scope destroys the painter, then the writer, before the commit, while the file they
    // write to is still open to them.
    QPdfWriter writer(&file);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("keldoc-tool"));
    writer.setResolution(kPdfDpi);
    writer.setPageLayout(paperLayout(context.book()));
    QPainter painter(&writer);
    if (!painter.isActive()) throw failed("started");
    QPainterSurface surface(painter, kPdfDpi, context.systemColors());
    for (size_t i = 0; i < pages.size(); ++i) {
      // The writer starts with its first page already open; calling newPage() for it too would
      // leave a blank page in front.
      if (i > 0) writer.newPage();
      DrawBookPage(pages[i], context, surface, kPdfDpi, kPdfDpi, 100, 0, 0);
      // A stopped export is never finished: the part file goes, an old file stays.
      context.throwIfCancelled();
      if (pageDone) pageDone();
    }
    if (!painter.end()) throw failed("finished");
  }
  file.commit();
}

}  // namespace keldoc
