#include "picture_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "error.h"
#include "file_name.h"
#include "jpeg_decoder.h"
#include "picture_buffer.h"
#include "system_error.h"

namespace keldoc {
namespace {

enum BitmapCompression : quint32 {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitFields = 3,
  kAlphaBitFields = 6
};

// What a bitmap's headers declare about its pixels.
struct BitmapLayout {
  qint64 offset;  // where the pixel data starts
  qint64 width;
  qint64 height;  // negative for rows stored top first
  int bitsPerPixel;
  quint32 compression;
  qint64 declaredSize;  // the size of compressed data; 0 when the headers leave it out
  qint64 paletteAt;     // where the colours start
  int colours;          // how many the palette holds; 0 for "as many as the bits allow"

  qint64 rows() const { return qAbs(height); }
  // Sizes this reader can hold; others are left to Qt's reader, which refuses them.
  bool sane() const {
    return width > 0 && height != 0 && height != INT32_MIN && width * rows() <= kMaxJpegPixels;
  }
};

std::optional<BitmapLayout> layoutOf(QIODevice& file) {
  const QByteArray header = file.peek(54);
  if (header.size() < 26 || !header.startsWith("BM")) return std::nullopt;
  const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(header.constData() + at); };
  const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(header.constData() + at); };
  const quint32 infoSize = u32(14);
  if (infoSize == 12)  // the old OS/2 header: 16-bit sizes, never compressed
    return BitmapLayout{u32(10), u16(18), qint16(u16(20)), u16(24), kRgb, 0, 26, 0};
  if (header.size() < 54 || infoSize < 40) return std::nullopt;
  return BitmapLayout{u32(10), qint32(u32(18)), qint32(u32(22)), u16(28),
                      u32(30), u32(34),         14 + infoSize,   int(u32(46))};
}

[[noreturn]] void truncated(qint64 available, qint64 declared) {
  throw Error(
      QStringLiteral("the bitmap is truncated: %1 of %2 bytes").arg(available).arg(declared));
}

qint64 availableData(const QIODevice& file, const BitmapLayout& layout) {
  return std::max<qint64>(0, file.size() - layout.offset);
}

// Decodes run-length pixels, 8 or 4 bits each, into picture, an 8-bit picture of colour 0.
// Pixels the runs jump over or never reach stay colour 0. False when the data end before the
// end-of-bitmap mark and before the last row.
bool decodeRuns(const QByteArray& data, QImage& picture, bool fourBit, bool bottomUp) {
  const qint64 width = picture.width(), rows = picture.height();
  const auto byte = [&](qint64 i) { return uchar(data[i]); };
  // The i-th pixel of a run whose values come from value(i / 2) for 4 bits, value(i) for 8.
  const auto pixel = [&](int i, const auto& value) {
    return fourBit ? uchar(i % 2 ? value(i / 2) & 0x0F : value(i / 2) >> 4) : value(i);
  };
  qint64 at = 0, x = 0, y = 0;
  const auto put = [&](uchar index) {
    if (x < width && y < rows) picture.scanLine(int(bottomUp ? rows - 1 - y : y))[x] = index;
    ++x;
  };
  while (y < rows) {
    if (at + 2 > data.size()) return false;
    const uchar count = byte(at), code = byte(at + 1);
    at += 2;
    if (count > 0) {  // count pixels of one value (or two alternating ones)
      for (int i = 0; i < count; ++i) put(pixel(i, [&](int) { return code; }));
    } else if (code == 0) {  // end of the row
      x = 0;
      ++y;
    } else if (code == 1) {  // end of the picture
      return true;
    } else if (code == 2) {  // a jump right and down
      if (at + 2 > data.size()) return false;
      x += byte(at);
      y += byte(at + 1);
      at += 2;
    } else {  // code pixels as they are, padded to a 16-bit boundary
      const qint64 bytes = fourBit ? (code + 1) / 2 : code;
      if (at + bytes > data.size()) return false;
      for (int i = 0; i < code; ++i) put(pixel(i, [&](int k) { return byte(at + k); }));
      at += (bytes + 1) & ~qint64(1);
    }
  }
  return true;
}

// Qt's reader leaves pixels that runs jump over, and rows after a run that stops early, as the
// memory held them; such a bitmap is read here instead, with those pixels in colour 0.
std::optional<QImage> readRunLengthBitmap(QIODevice& file, const BitmapLayout& layout) {
  const bool fourBit = layout.compression == kRle4;
  if (!layout.sane() || layout.bitsPerPixel != (fourBit ? 4 : 8)) return std::nullopt;
  const qint64 available = availableData(file, layout);
  if (available < layout.declaredSize) truncated(available, layout.declaredSize);

  const int colours = layout.colours > 0 ? std::min(layout.colours, 256) : 1 << layout.bitsPerPixel;
  QList<QRgb> palette(256, qRgb(0, 0, 0));
  if (!file.seek(layout.paletteAt)) return std::nullopt;
  const QByteArray entries = file.read(4 * colours);
  for (int i = 0; i < entries.size() / 4; ++i)
    palette[i] = qRgb(uchar(entries[4 * i + 2]), uchar(entries[4 * i + 1]), uchar(entries[4 * i]));

  QImage picture = allocatePicture(int(layout.width), int(layout.rows()), QImage::Format_Indexed8);
  if (picture.isNull() || !file.seek(layout.offset)) return std::nullopt;
  picture.setColorTable(palette);
  picture.fill(0);
  const QByteArray data = file.read(layout.declaredSize > 0 ? layout.declaredSize : available);
  if (!decodeRuns(data, picture, fourBit, layout.height > 0))
    throw Error(QStringLiteral("the bitmap is truncated: its %1 bytes of runs end before its "
                               "last row")
                    .arg(data.size()));
  return picture;
}

// Uncompressed rows that end before the headers say they do would be read as whatever the
// memory held: such a bitmap is refused.
void requireCompleteRows(const QIODevice& file, const BitmapLayout& layout) {
  if (!layout.sane() || (layout.compression != kRgb && layout.compression != kBitFields &&
                         layout.compression != kAlphaBitFields))
    return;
  const qint64 stride = (layout.width * layout.bitsPerPixel + 31) / 32 * 4;
  const qint64 available = availableData(file, layout);
  if (available < stride * layout.rows()) truncated(available, stride * layout.rows());
}

// The common bitmap, uncompressed 24 bits a pixel, read straight into BGR
// rows: its rows are laid out and padded exactly like a BGR888 image's.
std::optional<QImage> readPlainBitmap(QIODevice& file, const BitmapLayout& layout) {
  if (layout.bitsPerPixel != 24 || layout.compression != kRgb || !layout.sane())
    return std::nullopt;
  const qint64 rows = layout.rows();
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

// Run-length and plain 24-bit bitmaps are read here; the rest by Qt's reader once their rows
// are known to be all there.
QImage readBitmap(QIODevice& file) {
  if (const std::optional<BitmapLayout> layout = layoutOf(file)) {
    std::optional<QImage> picture;
    if (layout->compression == kRle8 || layout->compression == kRle4) {
      picture = readRunLengthBitmap(file, *layout);
    } else {
      requireCompleteRows(file, *layout);
      picture = readPlainBitmap(file, *layout);
    }
    if (picture) return *picture;
  }
  file.seek(0);
  QImageReader reader(&file, QByteArrayLiteral("bmp"));
  reader.setAutoDetectImageFormat(false);
  QImage picture = reader.read();
  if (picture.isNull()) throw Error(reader.errorString());
  return picture;
}

// The rows of an uncompressed 24-bit bitmap, read from the file one at a time in the order the
// encoder takes them, whichever way the file stores them.
class PlainBitmapRows : public PictureRows {
 public:
  PlainBitmapRows(QIODevice& file, const BitmapLayout& layout)
      : file_(file),
        layout_(layout),
        stride_((layout.width * 3 + 3) & ~qint64(3)),
        row_(stride_, Qt::Uninitialized) {}
  QSize size() const override { return {int(layout_.width), int(layout_.rows())}; }
  const uchar* nextRow() override {
    const qint64 y = next_++;
    const qint64 stored = layout_.height > 0 ? layout_.rows() - 1 - y : y;
    if (!file_.seek(layout_.offset + stored * stride_) ||
        file_.read(row_.data(), stride_) != stride_)
      throw Error(QStringLiteral("row %1 cannot be read (%2)").arg(y + 1).arg(file_.errorString()));
    auto* row = reinterpret_cast<uchar*>(row_.data());
    for (qint64 x = 0; x < layout_.width; ++x) std::swap(row[3 * x], row[3 * x + 2]);
    return row;
  }

 private:
  QIODevice& file_;
  BitmapLayout layout_;
  qint64 stride_;
  QByteArray row_;
  qint64 next_ = 0;
};

// A bitmap whose rows the file can give one at a time, or none.
std::unique_ptr<PictureRows> bitmapRowsFromFile(QIODevice& file) {
  const std::optional<BitmapLayout> layout = layoutOf(file);
  if (!layout || layout->bitsPerPixel != 24 || layout->compression != kRgb || !layout->sane())
    return nullptr;
  requireCompleteRows(file, *layout);
  return std::make_unique<PlainBitmapRows>(file, *layout);
}

// More than a pipe or device may give for one picture: no bitmap the converter reads is larger,
// and a device that never ends is stopped.
constexpr qint64 kMaxStreamBytes = qint64(2) << 30;

enum class PictureFormat { Jpeg, Bitmap };

// A picture file opened for reading, its format told. Regular files are read where they lie; a
// bitmap from a pipe or a device is read into memory first, since its reader seeks.
struct PictureFile {
  QString shown;
  PictureFormat format;
  std::unique_ptr<QIODevice> device;

  [[noreturn]] void fail(const QString& why) const {
    throw PictureReadError(QStringLiteral("Cannot read the picture \"%1\" as %2: %3")
                               .arg(shown,
                                    format == PictureFormat::Jpeg
                                        ? QStringLiteral("JPEG")
                                        : QStringLiteral("a Windows bitmap"),
                                    why));
  }
};

PictureFile openPictureFile(const QString& path, PictureFormatFrom from) {
  PictureFile picture{shownFileName(QDir::toNativeSeparators(path)), PictureFormat::Bitmap, {}};
  const auto refuse = [&](const QString& why) {
    return PictureReadError(
        QStringLiteral("Cannot open the picture \"%1\": %2").arg(picture.shown, why));
  };
  const int fd = ::open(encodeFileName(path).constData(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    const QString reason = systemErrorText(errno);
    if (fd >= 0) ::close(fd);
    throw refuse(reason);
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw refuse(QStringLiteral("it is a directory"));
  }
  auto file = std::make_unique<QFile>();
  if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    throw refuse(file->errorString());
  }
  const QByteArray head = file->peek(3);
  if (from == PictureFormatFrom::Content) {
    if (head.isEmpty()) throw refuse(QStringLiteral("it is empty"));
    if (head.startsWith("\xFF\xD8\xFF"))
      picture.format = PictureFormat::Jpeg;
    else if (!head.startsWith("BM"))
      throw refuse(QStringLiteral("it is neither a JPEG file nor a Windows bitmap"));
  } else if (QFileInfo(path).suffix().compare(u"jpg", Qt::CaseInsensitive) == 0) {
    picture.format = PictureFormat::Jpeg;
  }
  // JPEG data is only ever read forwards; a bitmap is read from a copy that can seek, unless its
  // first bytes show that it is none.
  if (!file->isSequential() || picture.format == PictureFormat::Jpeg || !head.startsWith("BM")) {
    picture.device = std::move(file);
    return picture;
  }
  QByteArray bytes;
  for (;;) {
    const QByteArray chunk = file->read(1 << 20);
    if (chunk.isEmpty()) break;
    if (bytes.size() + chunk.size() > kMaxStreamBytes)
      throw refuse(QStringLiteral("it gives more than %1 MB").arg(kMaxStreamBytes >> 20));
    bytes += chunk;
  }
  auto buffer = std::make_unique<QBuffer>();
  buffer->setData(bytes);
  buffer->open(QIODevice::ReadOnly);
  picture.device = std::move(buffer);
  return picture;
}

// Rows that keep the file they are read from, and name it in their errors.
class PictureFileRows : public PictureRows {
 public:
  PictureFileRows(PictureFile file, std::unique_ptr<PictureRows> rows)
      : file_(std::move(file)), rows_(std::move(rows)) {}
  QSize size() const override { return rows_->size(); }
  const uchar* nextRow() override {
    try {
      return rows_->nextRow();
    } catch (const Error& e) {
      file_.fail(e.message());
    }
  }

 private:
  PictureFile file_;
  std::unique_ptr<PictureRows> rows_;
};

}  // namespace

QImage readPicture(const QString& path, PictureFormatFrom from) {
  const PictureFile file = openPictureFile(path, from);
  try {
    if (file.format == PictureFormat::Bitmap) return readBitmap(*file.device);
    JpegRows rows(*file.device);
    QImage picture =
        allocatePicture(rows.size().width(), rows.size().height(), QImage::Format_RGB888);
    if (picture.isNull())
      throw Error(QStringLiteral("there is not enough memory for its %1 x %2 pixels")
                      .arg(rows.size().width())
                      .arg(rows.size().height()));
    const qsizetype rowBytes = qsizetype(picture.width()) * 3;
    for (int y = 0; y < picture.height(); ++y)
      std::memcpy(picture.scanLine(y), rows.nextRow(), size_t(rowBytes));
    return picture;
  } catch (const Error& e) {
    file.fail(e.message());
  }
}

std::unique_ptr<PictureRows> openPictureRows(const QString& path, PictureFormatFrom from) {
  PictureFile file = openPictureFile(path, from);
  try {
    std::unique_ptr<PictureRows> rows;
    if (file.format == PictureFormat::Jpeg)
      rows = std::make_unique<JpegRows>(*file.device);
    else if (!(rows = bitmapRowsFromFile(*file.device)))
      rows = std::make_unique<ImageRows>(readBitmap(*file.device));
    return std::make_unique<PictureFileRows>(std::move(file), std::move(rows));
  } catch (const Error& e) {
    file.fail(e.message());
  }
}

}  // namespace keldoc
