#pragma once

#include <QImage>
#include <QSize>

namespace keldoc {

class DrawingContext;
class TKelBook;

// The sheet of a book in device pixels: the paper in its orientation at the
// resolution and zoom, each side rounded half to even.
QSize sheetSize(const TKelBook& book, int dx, int dy, int zoom);

// Page index of the context's book drawn on a white sheet with zero offsets, as the
// viewer shows it. fontPixelsPerInch is the resolution at which fonts turn
// points into pixels; devicePixelRatio > 1 renders a sharper bitmap of the
// same logical size. An index outside the book gives a blank sheet.
QImage renderPage(DrawingContext& context, int index, int dx, int dy, int zoom,
                  int fontPixelsPerInch, qreal devicePixelRatio = 1);

// Rows [top, top + rows) of the sheet renderPage draws, the same pixels: the whole page is
// drawn with the painter moved up by top, and the band's edges clip what crosses them. The
// band takes address space for a few times its rows, never for the whole sheet.
QImage renderBand(DrawingContext& context, int index, int dx, int dy, int zoom,
                  int fontPixelsPerInch, int top, int rows);

// Decodes the pictures page index draws into the book's picture cache, at the size
// renderPage with the same arguments draws them, painting nothing.
void warmPagePictures(DrawingContext& context, int index, int dx, int dy, int zoom,
                      int fontPixelsPerInch, qreal devicePixelRatio = 1);

}  // namespace keldoc
