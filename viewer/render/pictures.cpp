#include "device_pixels.h"
#include "drawing_surface.h"
#include "kel_book.h"
#include "kel_image.h"
#include "kel_references.h"

namespace keldoc {
namespace {

// Pictures round (mm / 25.4) x dpi x zoom / 100, halves to even.
int picturePixels(double mm, int dpi, int zoom) {
  return RoundHalfEven(mm / 25.4 * dpi * zoom / 100);
}

// Marks a frame as being drawn for the lifetime of one frame reference's drawing of it.
class BeingDrawn {
 public:
  explicit BeingDrawn(TKelPage& frame) : frame_(frame) { frame_.setBeingDrawn(true); }
  ~BeingDrawn() { frame_.setBeingDrawn(false); }
  BeingDrawn(const BeingDrawn&) = delete;
  BeingDrawn& operator=(const BeingDrawn&) = delete;

 private:
  TKelPage& frame_;
};

}  // namespace

void TKelImage::Draw(DrawingSurface& canvas, int dx, int dy, int zoom, int mmt, int mml) {
  // A picture whose decoding failed has no pixels and no aspect ratio to keep.
  if (fBmp.isNull()) return;
  const int w = fwidth == -1 ? 1 : picturePixels(fwidth, dx, zoom);
  const int h = fheight == -1 ? RoundHalfEven(double(fBmp.height()) * w / fBmp.width())
                              : picturePixels(fheight, dy, zoom);
  const int x = picturePixels(fx, dx, zoom) - mml;
  const int y = picturePixels(fy, dy, zoom) - mmt;
  canvas.stretchDraw(QRect(x, y, w, h), fBmp);
}

void TKelDraw::Draw(DrawingSurface& canvas, int dx, int dy, int zoom, int mmt, int mml) {
  for (const auto& picture : FParent->parent()->images()) {
    if (picture->name() != fname) continue;
    picture->setX(fx);
    picture->setY(fy);
    picture->setWidth(fwidth);
    picture->setHeight(fheight);
    picture->Draw(canvas, dx, dy, zoom, mmt, mml);
  }
}

void TKelDrawFrame::Draw(DrawingSurface& canvas, int dx, int dy, int zoom, int mmt, int mml) {
  const int offY = Truncate(double(dy) * fy * zoom / 2540);
  const int offX = Truncate(double(dx) * fx * zoom / 2540);
  const int top = ToDevicePixels(double(mmt) - offY);
  const int left = ToDevicePixels(double(mml) - offX);
  for (const auto& frame : FParent->parent()->frames()) {
    // A frame already on this drawing chain would draw itself without end.
    if (frame->name() != fname || frame->beingDrawn()) continue;
    frame->setPageNum(FParent->PageNum());
    BeingDrawn mark(*frame);
    frame->Draw(canvas, dx, dy, zoom, top, left);
  }
}

}  // namespace keldoc
