#pragma once

#include <QSize>

namespace keldoc {

class BandWriter;
class DrawingContext;
struct PageResolution;

// Pixels a band holds at most, 4 bytes each: a few bands at a time keep rendering's memory
// the same at any resolution.
constexpr qint64 kBandBytes = qint64(32) << 20;

// The rows of each band of a sheet drawn by `workers` threads: as many as kBandBytes holds
// (one at least), fewer where that gives every worker a share of the sheet.
int bandRows(QSize sheet, int workers);

// Page index of the context's book drawn band by band, `rows` rows each, on `workers`
// threads: each band is drawn and encoded by the thread that draws it, and the bands go to
// writer in order. Every band starts from the context's budget, so takes the decisions
// whole-sheet drawing takes; the page's work and notices reach the context once, from its
// first band. The writer is left to finish.
void renderInBands(DrawingContext& context, int index, const PageResolution& resolution, int rows,
                   int workers, BandWriter& writer);

}  // namespace keldoc
