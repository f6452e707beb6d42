#include "page_raster.h"

#include <sys/mman.h>

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "device_units.h"
#include "drawing_context.h"
#include "kel_book.h"
#include "object_drawing.h"
#include "picture_warming_surface.h"
#include "qpainter_surface.h"

namespace keldoc {
namespace {

// Qt's raster engine computes offsets into a device in 32-bit integers in places (its line
// drawing among them): a device stays within what they reach.
constexpr qint64 kMaxDeviceBytes = std::numeric_limits<int>::max();

// A band is drawn on a device of at most this many times its rows, around it: address space in
// proportion to the band, so that bands drawn at once fit a process's limit on it.
constexpr qint64 kDeviceBands = 4;

// Page index drawn on `device`, whose first row is row deviceTop of the sheet, within `band`
// (in the sheet's pixels) when one is given.
void drawSheet(DrawingContext& context, int index, int dx, int dy, int zoom, int fontPixelsPerInch,
               QImage& device, int deviceTop, const QRect& band = QRect()) {
  if (device.isNull()) return;
  QPainter painter(&device);
  painter.translate(0, -deviceTop);
  if (!band.isNull()) painter.setClipRect(band);
  QPainterSurface surface(painter, fontPixelsPerInch, context.systemColors());
  DrawBookPage(index, context, surface, dx, dy, zoom, 0, 0);
}

// Address space for a sheet, of which only the rows drawn ever take memory.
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
  sheet.fill(Qt::white);
  drawSheet(context, index, dx, dy, zoom, fontPixelsPerInch, sheet, 0);
  return sheet;
}

QImage renderBand(DrawingContext& context, int index, int dx, int dy, int zoom,
                  int fontPixelsPerInch, int top, int rows) {
  // Qt's raster engine clips lines and dash patterns against the device, not the clip: on a
  // device the size of the sheet, clipped to the band, they come out as on the whole sheet.
  // The device is address space only; the rows outside the band are never touched. A sheet
  // of more than kDeviceBands bands is drawn on that many bands' rows around the band, where
  // what Qt clips at the device's edges lies at least one and a half bands away.
  const QSize size = sheetSize(context.book(), dx, dy, zoom);
  const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
  const qint64 deviceLimit = std::min(kMaxDeviceBytes / bytesPerLine, kDeviceBands * rows);
  const int deviceRows = int(std::clamp<qint64>(deviceLimit, rows, size.height()));
  const int deviceTop = std::clamp(top - (deviceRows - rows) / 2, 0, size.height() - deviceRows);
  const size_t bytes = size_t(bytesPerLine) * size_t(deviceRows);
  void* start = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (start == MAP_FAILED) return QImage();
  // Large pages: a band's rows come in a few faults, not one for every 4 KB.
  ::madvise(start, bytes, MADV_HUGEPAGE);
  std::unique_ptr<ReservedSheet, void (*)(void*)> reserved(new ReservedSheet{start, bytes},
                                                           releaseSheet);
  uchar* const bandStart = static_cast<uchar*>(start) + bytesPerLine * (top - deviceTop);
  std::memset(bandStart, 0xff, size_t(bytesPerLine) * size_t(rows));
  QImage device(static_cast<uchar*>(start), size.width(), deviceRows, bytesPerLine,
                QImage::Format_RGB32);
  drawSheet(context, index, dx, dy, zoom, fontPixelsPerInch, device, deviceTop,
            QRect(0, top, size.width(), rows));
  return QImage(bandStart, size.width(), rows, bytesPerLine, QImage::Format_RGB32, releaseSheet,
                reserved.release());
}

void warmPagePictures(DrawingContext& context, int index, int dx, int dy, int zoom,
                      int fontPixelsPerInch, qreal devicePixelRatio) {
  PictureWarmingSurface surface(sheetSize(context.book(), dx, dy, zoom), fontPixelsPerInch,
                                devicePixelRatio);
  DrawBookPage(index, context, surface, dx, dy, zoom, 0, 0);
}

}  // namespace keldoc
