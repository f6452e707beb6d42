#pragma once

#include <QHash>
#include <QStringList>

#include "drawing_surface.h"

namespace keldoc {

// Measures with fixed reference widths: one width for every code unit below
// U+0100, one for the rest, and overrides for single code units.
class FixedWidthMeasurer : public TextMeasurer {
 public:
  explicit FixedWidthMeasurer(int narrow = 2048, int wide = 4096) : narrow_(narrow), wide_(wide) {}
  void setWidth(char16_t unit, int width) { widths_.insert(unit, width); }
  int referenceAdvance(const SurfaceFont& font, char16_t unit) override;
  int referenceOverhang(const SurfaceFont&) override { return 0; }

 private:
  int narrow_;
  int wide_;
  QHash<char16_t, int> widths_;
};

// Logs every drawing call, and every change of font, pen and brush, as one
// line of text, so that tests can pin exact geometry. Text height is the
// font's pixel height taken as positive.
class RecordingSurface : public DrawingSurface {
 public:
  explicit RecordingSurface(int fontPixelsPerInch = 96);

  const QStringList& calls() const { return calls_; }
  void clear() { calls_.clear(); }
  FixedWidthMeasurer& fixedMeasurer() { return measurer_; }

  int fontPixelsPerInch() const override { return fontPixelsPerInch_; }
  const SurfaceFont& font() const override { return font_; }
  void setFont(const SurfaceFont& font) override;
  int textHeight() override;
  const SurfacePen& pen() const override { return pen_; }
  void setPen(const SurfacePen& pen) override;
  const TKelBrush& brush() const override { return brush_; }
  void setBrush(const TKelBrush& brush) override;

  void extTextOut(int x, int y, const QRect& clip, QStringView text, const TDXArray& dx) override;
  void drawText(QStringView text, const QRect& rect, int format) override;
  void moveTo(int x, int y) override;
  void lineTo(int x, int y) override;
  void rectangle(int x1, int y1, int x2, int y2) override;
  void ellipse(int x1, int y1, int x2, int y2) override;
  void stretchDraw(const QRect& rect, const SurfacePicture& picture) override;
  void fillRect(const QRect& rect) override;
  TextMeasurer& measurer() override { return measurer_; }

 private:
  int fontPixelsPerInch_;
  SurfaceFont font_;
  SurfacePen pen_;
  TKelBrush brush_;
  FixedWidthMeasurer measurer_;
  QStringList calls_;
};

}  // namespace keldoc
