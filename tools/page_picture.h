#pragma once

#include <QIODevice>
#include <QImage>

#include "output_name.h"

namespace keldoc {

// Writes a rendered page as PNG, binary PPM or JPEG; PDF pages are drawn, not
// written from pixels. Throws keldoc::Error when the device refuses the bytes.
void writePagePicture(const QImage& page, PageFormat format, QIODevice& device);

}  // namespace keldoc
