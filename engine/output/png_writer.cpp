#include "png_writer.h"

#include <zlib.h>

#include <QtEndian>
#include <vector>

#include "error.h"

namespace keldoc {
namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
// zlib's stream header for deflate with a 32 KB window at the fastest level.
constexpr char kZlibHeader[] = "\x78\x01";
// An empty last block: it closes the stream the bands' sync-flushed pieces leave open.
constexpr char kLastBlock[] = "\x03\x00";
constexpr uchar kFilterNone = 0;
constexpr uchar kFilterUp = 2;
// Deflate's output comes out in pieces of at most this many bytes, one chunk each.
constexpr int kChunkBytes = 1 << 18;

QByteArray bigEndian(quint32 value) {
  QByteArray bytes(4, Qt::Uninitialized);
  qToBigEndian(value, bytes.data());
  return bytes;
}

// RGB32 pixels (0xffRRGGBB words) to the R, G, B bytes of a PNG row.
void packRow(const QRgb* pixels, int width, uchar* row) {
  for (int x = 0; x < width; ++x, row += 3) {
    row[0] = uchar(qRed(pixels[x]));
    row[1] = uchar(qGreen(pixels[x]));
    row[2] = uchar(qBlue(pixels[x]));
  }
}

}  // namespace

PngWriter::PngWriter(QIODevice& device, QSize size, int dotsPerMeter)
    : device_(device), size_(size) {
  if (size.isEmpty()) throw Error(QStringLiteral("the picture is empty"));
  if (device_.write(kSignature, 8) != 8) throw Error(device_.errorString());
  QByteArray header = bigEndian(quint32(size.width())) + bigEndian(quint32(size.height()));
  // 8 bits a sample, RGB, deflate, the adaptive filters, no interlacing.
  header.append("\x08\x02\x00\x00\x00", 5);
  writeChunk("IHDR", header);
  if (dotsPerMeter > 0)
    writeChunk("pHYs",
               bigEndian(quint32(dotsPerMeter)) + bigEndian(quint32(dotsPerMeter)) + '\x01');
  writeChunk("IDAT", QByteArray(kZlibHeader, 2));
}

EncodedBand PngWriter::encode(const QImage& band) const {
  const QImage rgb =
      band.format() == QImage::Format_RGB32 ? band : band.convertToFormat(QImage::Format_RGB32);
  if (rgb.width() != size_.width())
    throw Error(QStringLiteral("a band %1 pixels wide in a picture %2 pixels wide")
                    .arg(rgb.width())
                    .arg(size_.width()));
  const size_t rowBytes = 1 + size_t(size_.width()) * 3;
  // This row and the one above as pixels, and this one filtered.
  std::vector<uchar> current(rowBytes), above(rowBytes), filtered(rowBytes);
  filtered[0] = kFilterUp;

  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw Error(QStringLiteral("out of memory"), ErrorKind::Limit);
  EncodedBand encoded{rgb.height(), QByteArray(), 1};
  const auto compress = [&](uchar* row, int flush) {
    z.next_in = row;
    z.avail_in = uInt(rowBytes);
    do {
      const qsizetype used = encoded.bytes.size();
      encoded.bytes.resize(used + kChunkBytes);
      z.next_out = reinterpret_cast<Bytef*>(encoded.bytes.data() + used);
      z.avail_out = kChunkBytes;
      deflate(&z, flush);
      encoded.bytes.resize(used + kChunkBytes - qsizetype(z.avail_out));
    } while (z.avail_out == 0);
  };
  current[0] = kFilterNone;
  for (int y = 0; y < rgb.height(); ++y) {
    packRow(reinterpret_cast<const QRgb*>(rgb.constScanLine(y)), size_.width(), &current[1]);
    uchar* row = current.data();
    if (y > 0) {
      for (size_t i = 1; i < rowBytes; ++i) filtered[i] = uchar(current[i] - above[i]);
      row = filtered.data();
    }
    encoded.adler = quint32(adler32(encoded.adler, row, uInt(rowBytes)));
    compress(row, y + 1 == rgb.height() ? Z_SYNC_FLUSH : Z_NO_FLUSH);
    std::swap(current, above);
  }
  deflateEnd(&z);
  // What is left of the last piece of output room is not held while the band waits its turn.
  encoded.bytes.squeeze();
  return encoded;
}

void PngWriter::write(const EncodedBand& band) {
  const qsizetype rowBytes = 1 + qsizetype(size_.width()) * 3;
  // Joining two checksums needs the uncompressed length of the second part: 10 rows of 100 pixels
  // count 3010 bytes.
  adler_ = quint32(adler32_combine(adler_, band.adler, z_off_t(rowBytes * band.rows)));
  rowsWritten_ += band.rows;
  for (qsizetype at = 0; at < band.bytes.size(); at += kChunkBytes)
    writeChunk("IDAT", band.bytes.mid(at, kChunkBytes));
}

void PngWriter::finish() {
  if (rowsWritten_ != size_.height())
    throw Error(QStringLiteral("%1 of the picture's %2 rows were written")
                    .arg(rowsWritten_)
                    .arg(size_.height()));
  writeChunk("IDAT", QByteArray(kLastBlock, 2) + bigEndian(adler_));
  writeChunk("IEND", QByteArray());
}

void PngWriter::writeChunk(const char* type, const QByteArray& data) {
  QByteArray chunk = bigEndian(quint32(data.size())) + QByteArray(type, 4) + data;
  // The CRC covers the type and the data but not the length, hence the 4 bytes skipped.
  const uLong crc =
      crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(chunk.constData() + 4),
            uInt(chunk.size() - 4));
  chunk += bigEndian(quint32(crc));
  if (device_.write(chunk) != chunk.size()) throw Error(device_.errorString());
}

}  // namespace keldoc
