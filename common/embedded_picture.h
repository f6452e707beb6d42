#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace keldoc {

// A picture a document embeds as a JPEG file, decoded: its pixels, or what is
// wrong with it in words that follow the picture's name ("holds no JPEG data").
struct DecodedPicture {
  QImage pixels;
  QString failure;  // empty on success
};

// Decodes the JPEG bytes of an embedded picture that may hold at most
// maxPixels pixels. Never throws, so that it can run on any thread.
DecodedPicture decodeEmbeddedJpeg(const QByteArray& jpeg, qint64 maxPixels);
// The same from the picture's base64 text (ASCII or UTF-8), decoded leniently.
DecodedPicture decodeEmbeddedPicture(QByteArrayView base64, qint64 maxPixels);

}  // namespace keldoc
