/*
 * Draws one page of a book on a white image whose size follows from the paper's millimetres, the
 * resolution and the zoom.
 */
#include "page_raster.h"

#include <QPainter>
#include <cmath>

#include "kel_book.h"
#include "qpainter_surface.h"

namespace keldoc {

// A4 at 96 dpi and 100 percent gives 794 by 1123.
QSize sheetSize(const TKelBook& book, int dx, int dy, int zoom) {
  const double across = book.pageWidth() / 25.4 * dx * zoom / 100;
  const double down = book.pageHeight() / 25.4 * dy * zoom / 100;
  return {int(std::nearbyint(across)), int(std::nearbyint(down))};
}

QImage renderPage(const TKelBook& book, int index, int dx, int dy, int zoom, int fontPixelsPerInch,
                  qreal devicePixelRatio) {
  const QSize logical = sheetSize(book, dx, dy, zoom);
  QImage sheet(logical * devicePixelRatio, QImage::Format_RGB32);
  // Set before the painter starts, so that drawing stays in logical pixels at any ratio.
  sheet.setDevicePixelRatio(devicePixelRatio);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  QPainterSurface surface(painter, fontPixelsPerInch);
  book.draw(index, surface, dx, dy, zoom, 0, 0);
  return sheet;
}

}  // namespace keldoc
