#pragma once

#include <QSize>

class QThreadPool;

namespace keldoc {

class BandWriter;
class DrawingContext;
struct PageResolution;

// Pixels a band holds at most, 4 bytes each: a few bands at a time keep rendering's memory
// the same at any resolution.
constexpr qint64 kBandBytes = qint64(32) << 20;
// A sheet is cut into a multiple of this many bands, so that two or four threads share it
// evenly...
constexpr qint64 kBandsAtOnce = 4;
// ...where each band still holds this many bytes, so that a small sheet is not drawn over and
// over for nothing.
constexpr qint64 kMinBandBytes = qint64(2) << 20;

// A sheet of few bands has them encoded in pieces, so that threads share the encoding of a band
// that holds most of a page's work (a photo, say) as they share the drawing: about this many
// pieces a sheet, each costing the compression a fresh start...
constexpr qint64 kPiecesPerSheet = 32;
// ...of at least this many bytes of pixels.
constexpr qint64 kMinPieceBytes = qint64(512) << 10;

// The rows of each band of a sheet. They depend on the sheet alone, never on the threads, so
// that the files are the same, byte for byte, whatever the number of threads.
int bandRows(QSize sheet);

// Page index of the context's book drawn band by band, `rows` rows each, on `workers`
// threads of `pool` (the calling thread among them): each band is drawn by one thread, then
// encoded in pieces on as many, and the pieces go to writer in order; as the pieces depend on the
// sheet alone, so do the files. Every band starts from the context's budget, so takes the decisions
// whole-sheet drawing takes; the page's work and notices reach the context once, from its first
// band. The writer is left to finish. Throws an Error of kind Cancelled, with bands still
// unwritten, once the context's request is stopped.
void renderInBands(DrawingContext& context, int index, const PageResolution& resolution, int rows,
                   QThreadPool& pool, int workers, BandWriter& writer);

}  // namespace keldoc
