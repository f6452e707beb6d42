#include "thumbnail_picture.h"

#include <algorithm>

#include "device_units.h"
#include "drawing_context.h"
#include "kel_book.h"
#include "page_raster.h"

namespace keldoc {

QImage thumbnailPicture(const LoadResult& document, DrawingContext& context, int size) {
  const TKelBook& book = *document.book;
  // Without a start page in the book, the first page stands for the document.
  const int index = std::max(0, document.startPageIndex());
  // Render near the wanted size, then scale the longer side to exactly SIZE.
  const double longerMm = std::max(book.pageWidth(), book.pageHeight());
  const int dpi = ResolutionForPixels(size, longerMm);
  context.throwIfCancelled();
  const QImage page = renderPage(context, index, dpi, dpi, 100, dpi);
  context.throwIfCancelled();
  return page.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace keldoc
