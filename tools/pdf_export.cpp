#include "pdf_export.h"

#include <QPainter>
#include <QPdfWriter>

#include "error.h"
#include "kel_book.h"
#include "paper_layout.h"
#include "qpainter_surface.h"

namespace keldoc {
namespace {

// Resolution of the drawing; the PDF itself is vector, so this only sets
// where text and lines snap.
constexpr int kPdfResolution = 1200;

}  // namespace

void writePdf(const TKelBook& book, const QString& title, const std::vector<int>& pages,
              QIODevice& device, const std::function<void()>& pageDone) {
  QPdfWriter writer(&device);
  writer.setTitle(title);
  writer.setCreator(QStringLiteral("keldoc-tool"));
  writer.setResolution(kPdfResolution);
  writer.setPageLayout(paperLayout(book));
  QPainter painter(&writer);
  if (!painter.isActive()) throw Error(QStringLiteral("the PDF could not be started"));
  QPainterSurface surface(painter, kPdfResolution);
  for (size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) writer.newPage();
    book.draw(pages[i], surface, kPdfResolution, kPdfResolution, 100, 0, 0);
    if (pageDone) pageDone();
  }
  if (!painter.end()) throw Error(QStringLiteral("the PDF could not be finished"));
}

}  // namespace keldoc
