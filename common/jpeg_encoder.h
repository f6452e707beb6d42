#pragma once

#include <QByteArray>
#include <QImage>

namespace keldoc {

// Compresses a picture of any pixel format as a baseline, three-component
// JFIF file with libjpeg's standard tables at the given quality (libjpeg
// clamps it to 1..100). Throws keldoc::Error when compression fails.
QByteArray encodeJpeg(const QImage& picture, int quality);

}  // namespace keldoc
