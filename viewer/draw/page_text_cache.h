#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "page_text.h"

namespace keldoc {

class DrawingContext;
class SystemColors;
class TextCaptureSurface;
class TKelBook;
struct RegionalSettings;

// The resolution page text is captured at, that of the PDF export: lines break where they
// break on paper, and a pixel is about 0.02 mm.
inline constexpr int kTextCaptureDpi = 1200;

// Draws page index of the context's book on the surface, made at kTextCaptureDpi and zoom 100,
// and returns the text it drew. Any other index gives no text.
PageText CapturePageText(DrawingContext& context, TextCaptureSurface& surface, int index);

// The text of each page of one book, captured once, when first asked for, on the thread that
// asks; any thread may ask. A reloaded document is another book, with a cache of its own. The
// book, settings and colours must outlive the cache.
class PageTextCache {
 public:
  PageTextCache(const TKelBook& book, const RegionalSettings& regional,
                const SystemColors& systemColors);
  ~PageTextCache();

  const TKelBook& book() const { return book_; }
  int pageCount() const { return int(pages_.size()); }
  std::shared_ptr<const PageText> page(int index);

 private:
  const TKelBook& book_;
  const RegionalSettings& regional_;
  const SystemColors& systemColors_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<const PageText>> pages_;
};

}  // namespace keldoc
