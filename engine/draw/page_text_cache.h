#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "cancel_flag.h"
#include "device_units.h"
#include "page_text.h"

namespace keldoc {

class DrawingContext;
class SystemColors;
class TextCaptureSurface;
class TKelBook;
struct RegionalSettings;

// The scale page text is captured at: the drawing's resolution, the one at which fonts turn
// points into pixels, and the zoom. Characters lie where a device at that scale draws them.
struct TextCaptureScale {
  int dpi;
  int fontPixelsPerInch;
  int zoom;
};
// That of the PDF export and of printing at 1200 dpi: lines break where they break on paper.
inline constexpr TextCaptureScale kPaperTextScale{kPdfDpi, kPdfDpi, 100};

// Draws page index of the context's book on the surface, at the surface's scale, and returns
// the text it drew. Any other index gives no text.
PageText CapturePageText(DrawingContext& context, TextCaptureSurface& surface, int index);

// The text of each page of one book, captured once, when first asked for, on the thread that
// asks; any thread may ask. The pages used longest ago are let go once the cache holds more
// than maxCharacters (searching a long book passes every page), and captured again when asked
// for. A reloaded document is another book, with a cache of its own. The book, settings and
// colours must outlive the cache.
class PageTextCache {
 public:
  // About 75 MB of characters.
  static constexpr std::size_t kMaxCharacters = std::size_t(1) << 20;

  PageTextCache(const TKelBook& book, const RegionalSettings& regional,
                const SystemColors& systemColors, TextCaptureScale scale = kPaperTextScale,
                std::size_t maxCharacters = kMaxCharacters);
  ~PageTextCache();

  const TKelBook& book() const { return book_; }
  int pageCount() const { return int(pages_.size()); }
  // The text of page index. A capture that stop ends part way is neither kept nor whole: the
  // caller, who stopped it, drops it.
  std::shared_ptr<const PageText> page(int index, const CancelFlag* stop = nullptr);

 private:
  const TKelBook& book_;
  const RegionalSettings& regional_;
  const SystemColors& systemColors_;
  TextCaptureScale scale_;
  std::size_t maxCharacters_;
  std::mutex mutex_;
  struct Entry {
    std::shared_ptr<const PageText> text;  // none while not held
    std::list<int>::iterator use;
  };
  std::vector<Entry> pages_;
  // The pages held, the one used last first, and their characters together.
  std::list<int> recent_;
  std::size_t characters_ = 0;
};

}  // namespace keldoc
