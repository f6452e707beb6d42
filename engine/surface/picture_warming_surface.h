#pragma once

#include "drawing_surface.h"
#include "recording_surface.h"

namespace keldoc {

// A canvas that paints nothing: each picture drawn on it within the sheet is decoded at the
// size it takes on a device `deviceScale` times the drawing's pixels (a sharper bitmap's
// ratio), into the cache behind it, so that drawing the page for real finds it ready. Text
// is laid out with fixed widths: only where pictures fall matters here.
class PictureWarmingSurface final : public DrawingSurface {
 public:
  PictureWarmingSurface(const QSize& sheet, int fontPixelsPerInch, qreal deviceScale);

  int fontPixelsPerInch() const override { return fontPixelsPerInch_; }
  const SurfaceFont& font() const override { return font_; }
  void setFont(const SurfaceFont& font) override { font_ = font; }
  int textHeight() override;
  const SurfacePen& pen() const override { return pen_; }
  void setPen(const SurfacePen& pen) override { pen_ = pen; }
  const TKelBrush& brush() const override { return brush_; }
  void setBrush(const TKelBrush& brush) override { brush_ = brush; }

  void extTextOut(int, int, const QRect&, QStringView, const TDXArray&) override {}
  void drawText(QStringView, const QRect&, int) override {}
  void moveTo(int, int) override {}
  void lineTo(int, int) override {}
  void rectangle(int, int, int, int) override {}
  void ellipse(int, int, int, int) override {}
  void stretchDraw(const QRect& rect, const SurfacePicture& picture) override;
  void fillRect(const QRect&) override {}
  TextMeasurer& measurer() override { return measurer_; }

 private:
  QRect sheet_;
  int fontPixelsPerInch_;
  qreal deviceScale_;
  SurfaceFont font_;
  SurfacePen pen_;
  TKelBrush brush_;
  FixedWidthMeasurer measurer_;
};

}  // namespace keldoc
