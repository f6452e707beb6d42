/*
 * Hands each page to the pool as one item, which warmPagePictures draws with the context of the
 * worker that took it.
 */
#include "picture_warming.h"

#include <deque>

#include "drawing_context.h"
#include "page_raster.h"
#include "page_resolution.h"
#include "parallel_work.h"

namespace keldoc {

void warmPicturesInParallel(const TKelBook& book, const RegionalSettings& regional,
                            const SystemColors& colors, const std::vector<int>& pages,
                            const PageResolution& resolution, QThreadPool& pool, int workers) {
  // One context for each worker number, so that workers do not share drawing state. A deque builds
  // them in place and does not move them as it grows.
  std::deque<DrawingContext> contexts;
  for (int worker = 0; worker < workers; ++worker) contexts.emplace_back(book, regional, colors);
  runInParallel(
      pool, int(pages.size()), workers,
      [&](int item, int worker) {
        warmPagePictures(contexts[size_t(worker)], pages[size_t(item)], resolution.dpi,
                         resolution.dpi, resolution.zoom, resolution.fontDpi);
      },
      [](int) {});
}

}  // namespace keldoc
