#pragma once

#include <QImage>
#include <QString>

namespace keldoc {

// Reads a picture to convert: a name ending in ".jpg" (any case) is decoded
// as JPEG at full size; every other name is read strictly as a Windows
// bitmap, whatever its content. Throws keldoc::Error naming the file.
QImage readPicture(const QString& path);

}  // namespace keldoc
