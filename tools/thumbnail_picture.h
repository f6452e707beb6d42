#pragma once

#include <QImage>

#include "document_loader.h"

namespace keldoc {

class DrawingContext;

// Larger thumbnails are pages: render them.
constexpr int kMaxThumbnailSize = 4096;

// The start page of the context's book (the first when the book lacks it), its longer side
// exactly `size` pixels. Throws an Error of kind Cancelled once the context's request is stopped.
QImage thumbnailPicture(const LoadResult& document, DrawingContext& context, int size);

}  // namespace keldoc
