#include "picture_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "error.h"
#include "jpeg_decoder.h"

namespace keldoc {

QImage readPicture(const QString& path) {
  const QString shown = QDir::toNativeSeparators(path);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("Cannot open the picture \"%1\": %2").arg(shown, file.errorString()));
  if (QFileInfo(path).suffix().compare(u"jpg", Qt::CaseInsensitive) == 0) {
    try {
      return decodeJpeg(file.readAll());
    } catch (const Error& e) {
      throw Error(QStringLiteral("Cannot read the picture \"%1\" as JPEG: %2").arg(shown, e.message()));
    }
  }
  QImageReader reader(&file, QByteArrayLiteral("bmp"));
  reader.setAutoDetectImageFormat(false);
  QImage picture = reader.read();
  if (picture.isNull())
    throw Error(QStringLiteral("Cannot read the picture \"%1\" as a Windows bitmap: %2")
                    .arg(shown, reader.errorString()));
  return picture;
}

}  // namespace keldoc
