#pragma once

#include <QImage>
#include <QString>
#include <memory>

#include "error.h"
#include "picture_rows.h"

namespace keldoc {

// How a picture's format is told: by its name, as the window does for the file the user chose
// (a name ending in ".jpg", any case, is JPEG, any other a Windows bitmap), or by its first
// bytes whatever the name, as keldoc-tool does.
enum class PictureFormatFrom { Name, Content };

// A picture that cannot be opened or read; the message names the file.
class PictureReadError : public Error {
  using Error::Error;
};

// Reads a whole picture to show and convert, holding at most 3 bytes a pixel: a JPEG file is
// decoded at full size into RGB, a bitmap kept in its own layout (a palette's indices stay one
// byte). A pipe or a device is read as a file is. Throws PictureReadError.
QImage readPicture(const QString& path, PictureFormatFrom from = PictureFormatFrom::Name);

// Opens a picture to be compressed anew, its rows read from the file as they are asked for where
// the format allows it (JPEG, uncompressed 24-bit bitmaps) and otherwise taken from the picture
// read whole. Opening and every row throw PictureReadError.
std::unique_ptr<PictureRows> openPictureRows(const QString& path, PictureFormatFrom from);

}  // namespace keldoc
