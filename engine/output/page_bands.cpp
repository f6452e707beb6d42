#include "page_bands.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "band_writer.h"
#include "drawing_context.h"
#include "error.h"
#include "page_raster.h"
#include "page_resolution.h"
#include "parallel_work.h"
#include "picture_cache.h"

namespace keldoc {
namespace {

// Band's rows in at most `most` pieces, each encoded by writer on one of `workers` threads.
std::vector<EncodedBand> encodeInPieces(const BandWriter& writer, const QImage& band, int most,
                                        QThreadPool& pool, int workers) {
  const qint64 height = std::max(band.height(), 1);
  const qint64 fewest = (height + most - 1) / most;
  const qint64 smallest = kMinPieceBytes / std::max<qint64>(band.bytesPerLine(), 1);
  const int rows = int(std::clamp<qint64>(std::max(fewest, smallest), 1, height));
  const int count = (band.height() + rows - 1) / rows;
  std::vector<EncodedBand> pieces(static_cast<size_t>(count));
  runInParallel(
      pool, count, workers,
      [&](int piece, int) {
        const int top = piece * rows;
        // The piece's rows where the band holds them.
        const QImage view(band.constScanLine(top), band.width(),
                          std::min(rows, band.height() - top), band.bytesPerLine(), band.format());
        pieces[size_t(piece)] = writer.encode(view);
      },
      [](int) {});
  return pieces;
}

}  // namespace

int bandRows(QSize sheet) {
  const qint64 height = std::max(sheet.height(), 1);
  const qint64 sheetBytes = std::max<qint64>(sheet.width(), 1) * 4 * height;
  const qint64 fit = std::max<qint64>(1, kBandBytes / (std::max<qint64>(sheet.width(), 1) * 4));
  const qint64 needed = (height + fit - 1) / fit;
  const qint64 bands = sheetBytes < kBandsAtOnce * kMinBandBytes
                           ? std::max<qint64>(needed, std::clamp<qint64>(sheetBytes / kMinBandBytes,
                                                                         1, kBandsAtOnce))
                           : (needed + kBandsAtOnce - 1) / kBandsAtOnce * kBandsAtOnce;
  return int((height + std::min(bands, height) - 1) / std::min(bands, height));
}

void renderInBands(DrawingContext& context, int index, const PageResolution& resolution, int rows,
                   QThreadPool& pool, int workers, BandWriter& writer) {
  const QSize sheet = sheetSize(context.book(), resolution.dpi, resolution.dpi, resolution.zoom);
  const int height = sheet.height();
  const int count = (height + rows - 1) / rows;
  const int pieces = int(std::max<qint64>(1, kPiecesPerSheet / count));
  std::vector<std::vector<EncodedBand>> encoded(static_cast<size_t>(count));
  // Every band forks from one base, counting on what the output had left when the page began
  // even when other pages are charged meanwhile, and sharing one hold, so that a picture too
  // large for the cache is decoded once for all the bands. The first band's fork lives here,
  // to join back once every band is drawn.
  PictureHold pictures;
  DrawingContext base = context.fork();
  base.holdPicturesIn(&pictures);
  DrawingContext first = base.fork();
  runInParallel(
      pool, count, workers,
      [&](int band, int) {
        const int top = band * rows;
        const auto draw = [&](DrawingContext& fork) {
          return renderBand(fork, index, resolution.dpi, resolution.dpi, resolution.zoom,
                            resolution.fontDpi, top, std::min(rows, height - top));
        };
        QImage pixels;
        if (band == 0) {
          pixels = draw(first);
        } else {
          DrawingContext fork = base.fork();
          pixels = draw(fork);
        }
        // A band drawn after a stop lacks objects: it is never written.
        context.throwIfCancelled();
        if (pixels.isNull())
          throw Error(QStringLiteral("out of memory for a band of %1 × %2 pixels")
                          .arg(sheet.width())
                          .arg(rows),
                      ErrorKind::Limit);
        encoded[size_t(band)] = encodeInPieces(writer, pixels, pieces, pool, workers);
      },
      [&](int band) {
        for (const EncodedBand& piece : std::exchange(encoded[size_t(band)], {}))
          writer.write(piece);
      });
  context.join(std::move(first));
}

}  // namespace keldoc
