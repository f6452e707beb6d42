/*
 * Gets the text of book pages by drawing them on a capturing surface, and keeps each result for
 * later callers. A request looks at its slot under the mutex, captures without it when the slot is
 * empty, then locks again to store. Results are shared pointers to constant text, so a caller may
 * hold one longer than the cache lives.
 */
#include "page_text_cache.h"

#include "drawing_context.h"
#include "kel_book.h"
#include "object_drawing.h"
#include "page_raster.h"
#include "text_capture_surface.h"

namespace keldoc {

PageText CapturePageText(DrawingContext& context, TextCaptureSurface& surface, int index) {
  const int dpi = surface.dpi(), zoom = surface.zoom();
  surface.startPage(QRectF(QPointF(0, 0), sheetSize(context.book(), dpi, dpi, zoom)));
  DrawBookPage(index, context, surface, dpi, dpi, zoom, 0, 0);
  return surface.takePage();
}

// The slots are made once, one to a page, and the vector is not resized afterwards, so pageCount()
// needs no lock.
PageTextCache::PageTextCache(const TKelBook& book, const RegionalSettings& regional,
                             const SystemColors& systemColors, TextCaptureScale scale)
    : book_(book),
      regional_(regional),
      systemColors_(systemColors),
      scale_(scale),
      pages_(size_t(book.count())) {}

PageTextCache::~PageTextCache() = default;

std::shared_ptr<const PageText> PageTextCache::page(int index) {
  // Empty text rather than null, so callers need no check.
  if (index < 0 || index >= pageCount()) return std::make_shared<const PageText>();
  {
    const std::lock_guard lock(mutex_);
    if (pages_[size_t(index)]) return pages_[size_t(index)];
  }
  // Captured outside the lock, so that threads capture different pages at once; two threads
  // after the same page capture the same text, and the first one's is kept.
  DrawingContext context(book_, regional_, systemColors_);
  // Context and surface belong to this call, so threads capturing at once do not share them.
  TextCaptureSurface surface(scale_.dpi, scale_.fontPixelsPerInch, scale_.zoom, systemColors_);
  auto text = std::make_shared<const PageText>(CapturePageText(context, surface, index));
  const std::lock_guard lock(mutex_);
  if (!pages_[size_t(index)]) pages_[size_t(index)] = std::move(text);
  return pages_[size_t(index)];
}

}  // namespace keldoc
