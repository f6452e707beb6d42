#pragma once

#include <QIODevice>
#include <QImage>

namespace keldoc {

// Writes an opaque picture as a lossless 8-bit RGB PNG, built for speed over
// size: one fixed row filter and fast deflate instead of trying every filter
// on every row. Any alpha is dropped. The picture's dots per metre, when set,
// go into the file. Throws keldoc::Error when the device refuses the bytes.
void writePng(const QImage& picture, QIODevice& device);

}  // namespace keldoc
