#include <algorithm>

#include "device_units.h"
#include "drawing_context.h"
#include "drawing_surface.h"
#include "error.h"
#include "jpeg_scale.h"
#include "kel_book.h"
#include "kel_image.h"
#include "kel_references.h"
#include "object_drawing.h"

namespace keldoc {
namespace {

// A picture of the book, decoded through the book's cache at the scale the device shows it.
class BookPicture final : public SurfacePicture {
 public:
  BookPicture(const TKelImage& picture, PictureCache& cache, PictureHold* hold)
      : picture_(picture), cache_(cache), hold_(hold) {}
  QSize pixelSize() const override { return picture_.pixelSize(); }
  std::shared_ptr<const QImage> pixelsCovering(const QSize& deviceSize) const override {
    return cache_.decoded(picture_, JpegScaleCovering(picture_.pixelSize(), deviceSize), hold_);
  }
  // A decoding too large for the cache is shrunk as it is read, never held whole.
  QImage pixelsAt(const QSize& size) const override {
    const QSize covering =
        JpegScaledSize(picture_.pixelSize(), JpegScaleCovering(picture_.pixelSize(), size));
    if (qint64(covering.width()) * covering.height() * 4 <= cache_.maxBytes())
      return SurfacePicture::pixelsAt(size);
    return picture_.decodedAt(size);
  }
  const void* identity() const override { return &picture_; }

 private:
  const TKelImage& picture_;
  PictureCache& cache_;
  PictureHold* hold_;
};

// A picture at a position and size in millimetres; a height of -1 keeps its aspect ratio.
void drawPicture(const TKelImage& picture, double x, double y, double width, double height,
                 DrawingContext& context, DrawingSurface& canvas, int dx, int dy, int zoom, int mmt,
                 int mml) {
  // A picture whose checking failed has no pixels and no aspect ratio to keep.
  const QSize size = picture.pixelSize();
  if (size.isEmpty()) return;
  const int w = width == -1 ? 1 : PicturePixels(width, dx, zoom);
  const int h = height == -1 ? RoundHalfEven(double(size.height()) * w / size.width())
                             : PicturePixels(height, dy, zoom);
  const QRect area(PicturePixels(x, dx, zoom) - mml, PicturePixels(y, dy, zoom) - mmt, w, h);
  if (!context.mayPaint(QRectF(area))) return;
  try {
    canvas.stretchDraw(area,
                       BookPicture(picture, context.book().pictureCache(), context.pictureHold()));
  } catch (const Error& e) {
    // Only memory fails here, the data having been checked: the page goes on without it.
    context.reportCut(e.message());
  }
}

}  // namespace

void Draw(const TKelImage& picture, DrawingContext& context, DrawingSurface& canvas, int dx, int dy,
          int zoom, int mmt, int mml) {
  drawPicture(picture, picture.x(), picture.y(), picture.width(), picture.height(), context, canvas,
              dx, dy, zoom, mmt, mml);
}

void Draw(const TKelDraw& reference, DrawingContext& context, DrawingSurface& canvas, int dx,
          int dy, int zoom, int mmt, int mml) {
  for (const TKelImage* picture : context.book().imagesNamed(reference.name())) {
    drawPicture(*picture, reference.x(), reference.y(), reference.width(), reference.height(),
                context, canvas, dx, dy, zoom, mmt, mml);
  }
}

void Draw(const TKelDrawFrame& reference, DrawingContext& context, DrawingSurface& canvas, int dx,
          int dy, int zoom, int mmt, int mml) {
  const int top = ToDevicePixels(double(mmt) - FrameOffset(reference.y(), dy, zoom));
  const int left = ToDevicePixels(double(mml) - FrameOffset(reference.x(), dx, zoom));
  std::vector<const TKelPage*>& chain = context.frameChain();
  for (const TKelPage* frame : context.book().framesNamed(reference.name())) {
    // A frame already on this drawing chain would draw itself without end.
    if (std::find(chain.begin(), chain.end(), frame) != chain.end()) continue;
    if (chain.size() >= WorkBudget::kMaxFrameDepth) {
      context.budget().refuseDepth();
      return;
    }
    chain.push_back(frame);
    Draw(*frame, context, canvas, dx, dy, zoom, top, left);
    chain.pop_back();
  }
}

}  // namespace keldoc
