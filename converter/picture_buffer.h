#pragma once

#include <QImage>

namespace keldoc {

// A QImage of the given size whose pixels sit in memory the kernel may back
// with huge pages: a large bitmap read once then costs far fewer page faults.
// Null when the memory cannot be had.
QImage allocatePicture(int width, int height, QImage::Format format);

}  // namespace keldoc
