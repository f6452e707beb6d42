#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

#include "error.h"

namespace keldoc {

// A picture a document embeds as a JPEG file, checked by decoding all of its data at 1/8 of
// its size: the compressed bytes, the pixel size its header declares and that small decoding
// as a preview; or what is wrong with it in words that follow the picture's name ("holds no
// JPEG data"). No full-size pixels are ever held.
struct CheckedPicture {
  QByteArray jpeg;
  QSize size;
  QImage preview;
  QString failure;  // empty on success, when the other fields are set
  ErrorKind failureKind = ErrorKind::Malformed;
};

// Checks the JPEG bytes of an embedded picture. Never throws, so that it can run on any
// thread.
CheckedPicture checkEmbeddedJpeg(QByteArray jpeg);
// The same from the picture's base64 text (ASCII or UTF-8), decoded leniently.
CheckedPicture checkEmbeddedPicture(QByteArrayView base64);

}  // namespace keldoc
