#pragma once

namespace keldoc {

class DrawingSurface;
class TKelPage;

// Base of every drawing object. Positions are millimetres from the top-left
// corner of the page, or of the frame's reference point.
//
// Draw takes the six drawing parameters: the canvas, the device resolution
// dx and dy in pixels per inch, the zoom in percent, and mmt and mml, device
// pixels subtracted from every converted top and left position.
class TVKelDocC {
 public:
  explicit TVKelDocC(TKelPage* parent) : FParent(parent) {}
  virtual ~TVKelDocC() = default;
  TVKelDocC(const TVKelDocC&) = delete;
  TVKelDocC& operator=(const TVKelDocC&) = delete;

  virtual void Draw(DrawingSurface& canvas, int dx, int dy, int zoom, int mmt, int mml) = 0;

  double x() const { return fx; }
  void setX(double v) { fx = v; }
  double y() const { return fy; }
  void setY(double v) { fy = v; }
  // The page or frame that holds this object; null for pictures, which the book holds.
  TKelPage* parent() const { return FParent; }

 protected:
  double fx = 0;
  double fy = 0;
  TKelPage* FParent;
};

}  // namespace keldoc
