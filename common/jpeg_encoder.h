#pragma once

#include <QByteArray>
#include <QImage>

#include "picture_rows.h"

namespace keldoc {

// Compresses a picture as a baseline, three-component JFIF file with libjpeg's standard tables
// at the given quality (libjpeg clamps it to 1..100), taking its rows one at a time. Throws
// keldoc::Error when compression fails, passing on the rows' own errors.
QByteArray encodeJpeg(PictureRows& rows, int quality);
// The same for a picture of any pixel format held in memory.
QByteArray encodeJpeg(const QImage& picture, int quality);

}  // namespace keldoc
