#pragma once

#include <QFontMetricsF>
#include <QRectF>
#include <QTransform>
#include <memory>
#include <vector>

#include "drawing_surface.h"
#include "page_text.h"
#include "qt_text_measurer.h"
#include "surface_color.h"

namespace keldoc {

// Draws nothing: collects every character a page draws, with its cell in page millimetres,
// its font and colour, into lines and blocks. A character counts as drawn when the middle of
// its cell lies within the sheet and the call's clip. Each extTextOut is a line; the lines
// drawn after one font change with one clip form a block (a text box), each drawText a block
// of its own.
class TextCaptureSurface : public DrawingSurface {
 public:
  // The scale of the drawing calls, which turns their pixels into millimetres: the resolution,
  // the one at which fonts turn points into pixels, and the zoom. The colours must outlive the
  // surface.
  TextCaptureSurface(int dpi, int fontPixelsPerInch, int zoom, const SystemColors& systemColors);

  int dpi() const { return dpi_; }
  int zoom() const { return zoom_; }
  ~TextCaptureSurface() override;

  // Starts a page whose sheet covers `sheet` in device pixels, with a fresh canvas state.
  void startPage(const QRectF& sheet);
  // The text collected since startPage.
  PageText takePage();

  int fontPixelsPerInch() const override { return fontPixelsPerInch_; }
  const SurfaceFont& font() const override { return font_; }
  void setFont(const SurfaceFont& font) override;
  int textHeight() override;
  const SurfacePen& pen() const override { return pen_; }
  void setPen(const SurfacePen& pen) override { pen_ = pen; }
  const TKelBrush& brush() const override { return brush_; }
  void setBrush(const TKelBrush& brush) override { brush_ = brush; }

  void extTextOut(int x, int y, const QRect& clip, QStringView text, const TDXArray& dx) override;
  void drawText(QStringView text, const QRect& rect, int format) override;

  void moveTo(int, int) override {}
  void lineTo(int, int) override {}
  void rectangle(int, int, int, int) override {}
  void ellipse(int, int, int, int) override {}
  void stretchDraw(const QRect&, const SurfacePicture&) override {}
  void fillRect(const QRect&) override {}

  TextMeasurer& measurer() override { return measurer_; }

 private:
  // The drawn size of a face and style: metrics, and the whole-pixel ascent and cell that
  // place glyphs on the canvas.
  struct Face {
    SurfaceFont font;  // colour and escapement left at their defaults
    int em;
    QFontMetricsF metrics;
    int ascent;
    int cell;
  };
  const Face& face();
  void startBlock(const QRect& clip);
  // Puts the current block's lines in order from top to bottom and closes it.
  void finishBlock();
  // One line from the top-left of its first cell, with an advance in pixels per code unit.
  void addLine(int x, int y, QStringView text, const std::vector<double>& advances,
               const QRectF& shown);
  QPointF millimetres(const QPointF& pixels) const;

  int dpi_;
  int fontPixelsPerInch_;
  int zoom_;
  const SystemColors& systemColors_;
  SurfaceFont font_;
  SurfacePen pen_;
  TKelBrush brush_;
  QtTextMeasurer measurer_;
  std::vector<std::unique_ptr<Face>> faces_;
  Face* face_ = nullptr;
  QRectF sheet_;
  PageText page_;
  // The block being filled: open until the font changes or another clip comes.
  bool blockOpen_ = false;
  QRect blockClip_;
  // For each line of the block, how far down the page its top lies across the line direction.
  std::vector<double> lineDepths_;
};

}  // namespace keldoc
