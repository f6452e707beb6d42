#pragma once

#include <QImage>
#include <QString>

#include "page_format.h"

class QThreadPool;

namespace keldoc {

class DrawingContext;
struct PageResolution;

// Writes a picture to target as PNG, binary PPM or JPEG; PDF pages are drawn, not written
// from pixels. Throws keldoc::Error naming the target, the step and the reason.
void writePagePicture(const QImage& page, PageFormat format, const QString& target);

// Page index of the context's book drawn at `resolution` and written to target as PNG, PPM
// or JPEG, band by band on `workers` threads of `pool`, so that memory does not grow with the
// resolution. Throws keldoc::Error, before anything is drawn when the format cannot hold the
// page's size.
void writePagePicture(DrawingContext& context, int index, const PageResolution& resolution,
                      PageFormat format, const QString& target, QThreadPool& pool, int workers);

}  // namespace keldoc
