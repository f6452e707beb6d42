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

PageTextCache::PageTextCache(const TKelBook& book, const RegionalSettings& regional,
                             const SystemColors& systemColors, TextCaptureScale scale,
                             std::size_t maxCharacters)
    : book_(book),
      regional_(regional),
      systemColors_(systemColors),
      scale_(scale),
      maxCharacters_(maxCharacters),
      pages_(size_t(book.count())) {}

PageTextCache::~PageTextCache() = default;

std::shared_ptr<const PageText> PageTextCache::page(int index, const CancelFlag* stop) {
  if (index < 0 || index >= pageCount()) return std::make_shared<const PageText>();
  Entry& entry = pages_[size_t(index)];
  {
    const std::lock_guard lock(mutex_);
    if (entry.text) {
      recent_.splice(recent_.begin(), recent_, entry.use);
      return entry.text;
    }
  }
  // Captured outside the lock, so that threads capture different pages at once; two threads
  // after the same page capture the same text, and the first one's is kept.
  DrawingContext context(book_, regional_, systemColors_, stop);
  TextCaptureSurface surface(scale_.dpi, scale_.fontPixelsPerInch, scale_.zoom, systemColors_);
  auto text = std::make_shared<const PageText>(CapturePageText(context, surface, index));
  if (context.cancelled()) return text;
  const std::lock_guard lock(mutex_);
  if (entry.text) return entry.text;
  entry.text = std::move(text);
  entry.use = recent_.insert(recent_.begin(), index);
  characters_ += entry.text->chars.size();
  // Whoever holds a page let go keeps it as long as they need it.
  while (characters_ > maxCharacters_ && recent_.size() > 1) {
    Entry& oldest = pages_[size_t(recent_.back())];
    characters_ -= oldest.text->chars.size();
    oldest.text.reset();
    recent_.pop_back();
  }
  return entry.text;
}

}  // namespace keldoc
