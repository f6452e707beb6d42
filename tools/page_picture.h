#pragma once

#include <QImage>
#include <QString>

#include "output_name.h"

namespace keldoc {

// Writes a rendered page to target as PNG, binary PPM or JPEG; PDF pages are drawn, not
// written from pixels. Throws keldoc::Error naming the target, the step and the reason.
void writePagePicture(const QImage& page, PageFormat format, const QString& target);

}  // namespace keldoc
