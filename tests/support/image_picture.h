#pragma once

#include <QImage>
#include <memory>

#include "drawing_surface.h"

namespace keldoc::test {

// A picture whose pixels a test holds whole, handed to a surface as they are at any size.
class ImagePicture final : public SurfacePicture {
 public:
  explicit ImagePicture(QImage pixels) : pixels_(std::make_shared<const QImage>(pixels)) {}
  QSize pixelSize() const override { return pixels_->size(); }
  std::shared_ptr<const QImage> pixelsCovering(const QSize&) const override { return pixels_; }

 private:
  std::shared_ptr<const QImage> pixels_;
};

}  // namespace keldoc::test
