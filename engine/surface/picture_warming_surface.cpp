/*
 * Decodes pictures by asking each visible one for its pixels and discarding the result, leaving
 * any caching to the picture itself.
 */
#include "picture_warming_surface.h"

#include <algorithm>
#include <cstdlib>

namespace keldoc {

PictureWarmingSurface::PictureWarmingSurface(const QSize& sheet, int fontPixelsPerInch,
                                             qreal deviceScale)
    : sheet_(QPoint(0, 0), sheet),
      fontPixelsPerInch_(fontPixelsPerInch),
      deviceScale_(deviceScale) {}

// No font is resolved here, so the height's magnitude serves as the cell height, whichever sign it
// has.
int PictureWarmingSurface::textHeight() { return std::abs(font_.height); }

void PictureWarmingSurface::stretchDraw(const QRect& rect, const SurfacePicture& picture) {
  // Mirrored corners are turned round first: left 100 with width -30 becomes left 70 with width
  // 30.
  const QRect area(std::min(rect.left(), rect.left() + rect.width()),
                   std::min(rect.top(), rect.top() + rect.height()), std::abs(rect.width()),
                   std::abs(rect.height()));
  if (picture.pixelSize().isEmpty() || area.isEmpty() || !sheet_.intersects(area)) return;
  // The size the QPainter surface asks for on a bitmap of that ratio.
  picture.pixelsCovering((QSizeF(area.size()) * deviceScale_).toSize());
}

}  // namespace keldoc
