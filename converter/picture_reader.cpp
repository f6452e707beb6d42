#include "picture_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "error.h"
#include "file_name.h"
#include "jpeg_decoder.h"
#include "picture_buffer.h"

namespace keldoc {
namespace {

enum BitmapCompression : quint32 {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitFields = 3,
  kAlphaBitFields = 6
};

// What a bitmap's headers declare about its pixel data.
struct BitmapLayout {
  qint64 offset;  // where the pixel data starts
  qint64 width;
  qint64 height;  // negative for rows stored top first
  int bitsPerPixel;
  quint32 compression;
  qint64 declaredSize;  // the size of compressed data; 0 when the headers leave it out
};

std::optional<BitmapLayout> layoutOf(QFile& file) {
  const QByteArray header = file.peek(54);
  if (header.size() < 26 || !header.startsWith("BM")) return std::nullopt;
  const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(header.constData() + at); };
  const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(header.constData() + at); };
  const quint32 infoSize = u32(14);
  if (infoSize == 12)  // the old OS/2 header: 16-bit sizes, never compressed
    return BitmapLayout{u32(10), u16(18), qint16(u16(20)), u16(24), kRgb, 0};
  if (header.size() < 54 || infoSize < 40) return std::nullopt;
  return BitmapLayout{u32(10), qint32(u32(18)), qint32(u32(22)), u16(28), u32(30), u32(34)};
}

// Whether run-length data holds every row up to its end-of-bitmap mark, or all rows.
bool runsComplete(const QByteArray& data, qint64 rows, bool fourBit) {
  qint64 at = 0;
  const auto byte = [&](qint64 i) { return uchar(data[i]); };
  for (qint64 row = 0; row < rows;) {
    if (at + 2 > data.size()) return false;
    const uchar count = byte(at), code = byte(at + 1);
    at += 2;
    if (count > 0) continue;  // a run of one value
    if (code == 0) {
      ++row;
    } else if (code == 1) {
      return true;
    } else if (code == 2) {  // a jump right and down
      if (at + 2 > data.size()) return false;
      row += byte(at + 1);
      at += 2;
    } else {  // code literal pixels, padded to a 16-bit boundary
      const qint64 bytes = fourBit ? (code + 1) / 2 : code;
      at += (bytes + 1) & ~qint64(1);
      if (at > data.size()) return false;
    }
  }
  return true;
}

// A bitmap whose pixel data ends before its headers say it does would be read with rows that
// hold whatever memory held: it is refused. Headers the reader cannot use are left to its error.
void requireCompleteBitmap(QFile& file, const BitmapLayout& layout) {
  const qint64 available = std::max<qint64>(0, file.size() - layout.offset);
  const auto truncated = [&](qint64 declared) {
    return Error(
        QStringLiteral("the bitmap is truncated: %1 of %2 bytes").arg(available).arg(declared));
  };
  const qint64 rows = qAbs(layout.height);
  if (layout.width <= 0 || rows == 0 || layout.width * rows > kMaxJpegPixels) return;
  switch (layout.compression) {
    case kRgb:
    case kBitFields:
    case kAlphaBitFields: {
      const qint64 stride = (layout.width * layout.bitsPerPixel + 31) / 32 * 4;
      if (available < stride * rows) throw truncated(stride * rows);
      return;
    }
    case kRle8:
    case kRle4: {
      if (available < layout.declaredSize) throw truncated(layout.declaredSize);
      if (!file.seek(layout.offset)) return;
      const QByteArray data = file.read(layout.declaredSize > 0 ? layout.declaredSize : available);
      if (!runsComplete(data, rows, layout.compression == kRle4))
        throw Error(QStringLiteral("the bitmap is truncated: its %1 bytes of runs end before its "
                                   "last row")
                        .arg(data.size()));
      return;
    }
    default:
      return;
  }
}

// The common bitmap, uncompressed 24 bits a pixel, read straight into BGR
// rows: its rows are laid out and padded exactly like a BGR888 image's.
// Anything else is left to Qt's reader.
std::optional<QImage> readPlainBitmap(QFile& file, const BitmapLayout& layout) {
  if (layout.bitsPerPixel != 24 || layout.compression != kRgb || layout.width <= 0 ||
      layout.height == 0 || layout.height == INT32_MIN)
    return std::nullopt;
  const qint64 rows = qAbs(layout.height);
  if (layout.width * rows > kMaxJpegPixels) return std::nullopt;
  const qint64 stride = (layout.width * 3 + 3) & ~qint64(3);

  QImage picture = allocatePicture(int(layout.width), int(rows), QImage::Format_BGR888);
  if (picture.isNull() || picture.bytesPerLine() != stride || !file.seek(layout.offset))
    return std::nullopt;
  const bool bottomUp = layout.height > 0;
  for (qint64 row = 0; row < rows; ++row) {
    uchar* line = picture.scanLine(int(bottomUp ? rows - 1 - row : row));
    if (file.read(reinterpret_cast<char*>(line), stride) != stride) return std::nullopt;
  }
  return picture;
}

QImage readBitmap(QFile& file) {
  if (const std::optional<BitmapLayout> layout = layoutOf(file)) {
    requireCompleteBitmap(file, *layout);
    if (std::optional<QImage> plain = readPlainBitmap(file, *layout)) return *plain;
  }
  file.seek(0);
  QImageReader reader(&file, QByteArrayLiteral("bmp"));
  reader.setAutoDetectImageFormat(false);
  QImage picture = reader.read();
  if (picture.isNull()) throw Error(reader.errorString());
  return picture;
}

}  // namespace

QImage readPicture(const QString& path) {
  const QString shown = shownFileName(QDir::toNativeSeparators(path));
  QFile file;
  const int fd = ::open(encodeFileName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    if (fd >= 0) ::close(fd);
    throw Error(QStringLiteral("Cannot open the picture \"%1\": %2").arg(shown, reason));
  }
  if (QFileInfo(path).suffix().compare(u"jpg", Qt::CaseInsensitive) == 0) {
    try {
      return decodeJpeg(file.readAll());
    } catch (const Error& e) {
      throw Error(
          QStringLiteral("Cannot read the picture \"%1\" as JPEG: %2").arg(shown, e.message()));
    }
  }
  try {
    return readBitmap(file);
  } catch (const Error& e) {
    throw Error(QStringLiteral("Cannot read the picture \"%1\" as a Windows bitmap: %2")
                    .arg(shown, e.message()));
  }
}

}  // namespace keldoc
