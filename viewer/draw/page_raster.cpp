#include "page_raster.h"

#include <QPainter>

#include "device_units.h"
#include "drawing_context.h"
#include "kel_book.h"
#include "object_drawing.h"
#include "qpainter_surface.h"

namespace keldoc {
namespace {

// Page index drawn on `raster`, whose first row is row `top` of the sheet.
void drawSheet(DrawingContext& context, int index, int dx, int dy, int zoom, int fontPixelsPerInch,
               QImage& raster, int top) {
  if (raster.isNull()) return;
  raster.fill(Qt::white);
  QPainter painter(&raster);
  painter.translate(0, -top);
  QPainterSurface surface(painter, fontPixelsPerInch, context.systemColors());
  DrawBookPage(index, context, surface, dx, dy, zoom, 0, 0);
}

}  // namespace

QSize sheetSize(const TKelBook& book, int dx, int dy, int zoom) {
  return {SheetPixels(book.pageWidth(), dx, zoom), SheetPixels(book.pageHeight(), dy, zoom)};
}

QImage renderPage(DrawingContext& context, int index, int dx, int dy, int zoom,
                  int fontPixelsPerInch, qreal devicePixelRatio) {
  const QSize logical = sheetSize(context.book(), dx, dy, zoom);
  QImage sheet(logical * devicePixelRatio, QImage::Format_RGB32);
  sheet.setDevicePixelRatio(devicePixelRatio);
  drawSheet(context, index, dx, dy, zoom, fontPixelsPerInch, sheet, 0);
  return sheet;
}

QImage renderBand(DrawingContext& context, int index, int dx, int dy, int zoom,
                  int fontPixelsPerInch, int top, int rows) {
  QImage band(sheetSize(context.book(), dx, dy, zoom).width(), rows, QImage::Format_RGB32);
  drawSheet(context, index, dx, dy, zoom, fontPixelsPerInch, band, top);
  return band;
}

}  // namespace keldoc
