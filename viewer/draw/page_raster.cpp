/*
 * Draws one book page through DrawBookPage, either into an image that is returned or onto a second
 * surface that yields no image. Both ways use the same sheet size and the same drawing call.
 */
#include "page_raster.h"

#include <QPainter>

#include "device_units.h"
#include "drawing_context.h"
#include "kel_book.h"
#include "object_drawing.h"
#include "picture_warming_surface.h"
#include "qpainter_surface.h"

namespace keldoc {

QSize sheetSize(const TKelBook& book, int dx, int dy, int zoom) {
  return {SheetPixels(book.pageWidth(), dx, zoom), SheetPixels(book.pageHeight(), dy, zoom)};
}

QImage renderPage(DrawingContext& context, int index, int dx, int dy, int zoom,
                  int fontPixelsPerInch, qreal devicePixelRatio) {
  const QSize logical = sheetSize(context.book(), dx, dy, zoom);
  // The image is larger than the logical sheet by the ratio: 800 by 1000 at ratio 2 gives 1600 by
  // 2000 pixels. The ratio is set before the painter opens, so that drawing stays in logical
  // units.
  QImage sheet(logical * devicePixelRatio, QImage::Format_RGB32);
  sheet.setDevicePixelRatio(devicePixelRatio);
  // A new QImage is uninitialised, so places nothing draws on need this.
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  QPainterSurface surface(painter, fontPixelsPerInch, context.systemColors());
  DrawBookPage(index, context, surface, dx, dy, zoom, 0, 0);
  return sheet;
}

void warmPagePictures(DrawingContext& context, int index, int dx, int dy, int zoom,
                      int fontPixelsPerInch, qreal devicePixelRatio) {
  PictureWarmingSurface surface(sheetSize(context.book(), dx, dy, zoom), fontPixelsPerInch,
                                devicePixelRatio);
  DrawBookPage(index, context, surface, dx, dy, zoom, 0, 0);
}

}  // namespace keldoc
