#include "page_raster.h"

#include <sys/mman.h>

#include <QPainter>
#include <cstring>

#include "device_units.h"
#include "drawing_context.h"
#include "kel_book.h"
#include "object_drawing.h"
#include "qpainter_surface.h"

namespace keldoc {
namespace {

// Page index drawn on `sheet`, within `rows` only, which start out white.
void drawSheet(DrawingContext& context, int index, int dx, int dy, int zoom, int fontPixelsPerInch,
               QImage& sheet, const QRect& rows) {
  if (sheet.isNull()) return;
  for (int y = rows.top(); y <= rows.bottom(); ++y)
    std::memset(sheet.scanLine(y), 0xff, size_t(sheet.bytesPerLine()));
  QPainter painter(&sheet);
  painter.setClipRect(rows);
  QPainterSurface surface(painter, fontPixelsPerInch, context.systemColors());
  DrawBookPage(index, context, surface, dx, dy, zoom, 0, 0);
}

// Address space for a whole sheet, of which only the rows drawn ever take memory.
struct ReservedSheet {
  void* start;
  size_t bytes;
};

void releaseSheet(void* reserved) {
  const auto* sheet = static_cast<ReservedSheet*>(reserved);
  ::munmap(sheet->start, sheet->bytes);
  delete sheet;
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
  drawSheet(context, index, dx, dy, zoom, fontPixelsPerInch, sheet, sheet.rect());
  return sheet;
}

QImage renderBand(DrawingContext& context, int index, int dx, int dy, int zoom,
                  int fontPixelsPerInch, int top, int rows) {
  // Qt's raster engine clips lines and dash patterns against the device, not the clip: on a
  // device the size of the sheet, clipped to the band, they come out as on the whole sheet.
  // The sheet is address space only; the rows outside the band are never touched.
  const QSize size = sheetSize(context.book(), dx, dy, zoom);
  const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
  const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
  void* start = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (start == MAP_FAILED) return QImage();
  auto* reserved = new ReservedSheet{start, bytes};
  QImage sheet(static_cast<uchar*>(start), size.width(), size.height(), bytesPerLine,
               QImage::Format_RGB32);
  drawSheet(context, index, dx, dy, zoom, fontPixelsPerInch, sheet,
            QRect(0, top, size.width(), rows));
  return QImage(static_cast<uchar*>(start) + bytesPerLine * top, size.width(), rows, bytesPerLine,
                QImage::Format_RGB32, releaseSheet, reserved);
}

}  // namespace keldoc
