#include <cmath>
#include <cstdlib>

#include "device_pixels.h"
#include "kel_book.h"
#include "kel_text.h"
#include "placeholders.h"
#include "text_layout.h"

namespace keldoc {
namespace {

// A box size of exactly -1 mm stays -1 pixel.
int boxSize(double mm, double scale) { return mm == -1 ? -1 : Truncate(mm * scale + 0.5); }

// Text boxes round their corner up and move one pixel further, unlike shapes.
int boxStart(double mm, double scale, int offset) {
  return Truncate(mm * scale + 0.9999) - offset + 1;
}

int alignmentFormat(const QString& align, const QString& valign) {
  int format = align == u"right" ? DT_RIGHT : align == u"center" ? DT_CENTER : DT_LEFT;
  if (valign == u"bottom")
    format |= DT_BOTTOM;
  else if (valign == u"middle")
    format |= DT_VCENTER;
  return format;
}

}  // namespace

void TKelText::Draw(DrawingSurface& canvas, int dx, int, int zoom, int mmt, int mml) {
  const double s = PixelsPerMillimetre(dx, zoom);
  const int widthPx = boxSize(fwidth, s);
  const int heightPx = boxSize(fheight, s);
  const int left = boxStart(fx, s, mml);
  const int top = boxStart(fy, s, mmt);

  // Points become a character height at the canvas font's resolution, then the zoom applies;
  // both round halves away from zero and keep the sign.
  const int pointHeight =
      -ToDevicePixels(std::round(double(ffont.size) * canvas.fontPixelsPerInch() / 72));
  const double h = double(pointHeight) * zoom / 100;
  canvas.setFont(SurfaceFont{ffont.name, ToDevicePixels(std::round(h)), ffont.bold, ffont.italic,
                             ffont.color, 0});

  // The page draw's text allowance bounds both the text read and what its placeholders add.
  const qsizetype source = TKelPage::takeTextAllowance(fst.size());
  QString t = ReplacePlaceholders(fst.left(source), FParent->parent()->count(), FParent->PageNum());
  if (t.size() > source) t.truncate(source + TKelPage::takeTextAllowance(t.size() - source));
  const TKelBrush clear{canvas.brush().color, bsClear};
  if (fwrap) {
    canvas.setBrush(clear);
    DrawWrappedText(t, canvas, heightPx, widthPx, dx, left, top, falign, fvalign);
    return;
  }
  if (fclip) {
    canvas.setBrush(clear);
    DrawClippedText(t, canvas, heightPx, widthPx, dx, left, top, falign, fvalign);
    return;
  }
  if (FOrientation != 0) {
    // A rotated line has no line breaks; its positive height is the cell height.
    t.remove(u'\r').remove(u'\n');
    canvas.setFont(SurfaceFont{ffont.name.left(31), std::abs(Truncate(h)), ffont.bold, ffont.italic,
                               ffont.color, FOrientation});
  }
  canvas.setBrush(clear);
  canvas.drawText(t, QRect(left, top, widthPx, heightPx),
                  alignmentFormat(falign, fvalign) | DT_SINGLELINE | DT_NOCLIP);
}

}  // namespace keldoc
