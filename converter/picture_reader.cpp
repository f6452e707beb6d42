#include "picture_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>
#include <optional>

#include "error.h"
#include "jpeg_decoder.h"
#include "picture_buffer.h"

namespace keldoc {
namespace {

// The common bitmap, uncompressed 24 bits a pixel, read straight into BGR
// rows: its rows are laid out and padded exactly like a BGR888 image's.
// Anything else is left to Qt's reader.
std::optional<QImage> readPlainBitmap(QFile& file) {
  const QByteArray header = file.peek(54);
  if (header.size() < 54 || !header.startsWith("BM")) return std::nullopt;
  const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(header.constData() + at); };
  const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(header.constData() + at); };
  const qint32 width = qint32(u32(18)), height = qint32(u32(22));
  const quint32 infoSize = u32(14), offset = u32(10);
  if ((infoSize != 40 && infoSize != 108 && infoSize != 124) || u16(26) != 1 || u16(28) != 24 ||
      u32(30) != 0 || width <= 0 || height == 0 || height == INT32_MIN)
    return std::nullopt;
  const qint64 rows = qAbs(qint64(height));
  if (qint64(width) * rows > kMaxJpegPixels) return std::nullopt;
  const qint64 stride = (qint64(width) * 3 + 3) & ~qint64(3);
  if (file.size() < qint64(offset) + stride * rows) return std::nullopt;

  QImage picture = allocatePicture(width, int(rows), QImage::Format_BGR888);
  if (picture.isNull() || picture.bytesPerLine() != stride || !file.seek(offset)) return std::nullopt;
  const bool bottomUp = height > 0;
  for (qint64 row = 0; row < rows; ++row) {
    uchar* line = picture.scanLine(int(bottomUp ? rows - 1 - row : row));
    if (file.read(reinterpret_cast<char*>(line), stride) != stride) return std::nullopt;
  }
  return picture;
}

}  // namespace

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
  if (std::optional<QImage> plain = readPlainBitmap(file)) return *plain;
  file.seek(0);
  QImageReader reader(&file, QByteArrayLiteral("bmp"));
  reader.setAutoDetectImageFormat(false);
  QImage picture = reader.read();
  if (picture.isNull())
    throw Error(QStringLiteral("Cannot read the picture \"%1\" as a Windows bitmap: %2")
                    .arg(shown, reader.errorString()));
  return picture;
}

}  // namespace keldoc
