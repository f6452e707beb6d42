#pragma once

#include <QBrush>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <optional>

#include "drawing_surface.h"
#include "kept_pictures.h"
#include "qt_text_measurer.h"
#include "surface_color.h"

namespace keldoc {

// The canvas over a QPainter that paints on a QImage (the screen bitmap), a
// QPrinter or a QPdfWriter. Shapes are drawn without antialiasing so that they
// land on the pixels a device context would paint.
class QPainterSurface : public DrawingSurface {
 public:
  // fontPixelsPerInch: the resolution at which fonts turn points into pixels
  // (the screen's logical dpi for the bitmap, the printer's resolution). The colours must
  // outlive the surface.
  QPainterSurface(QPainter& painter, int fontPixelsPerInch, const SystemColors& systemColors);

  int fontPixelsPerInch() const override { return fontPixelsPerInch_; }
  const SurfaceFont& font() const override { return font_; }
  void setFont(const SurfaceFont& font) override;
  int textHeight() override { return resolvedFont().cellHeight; }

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

  // A device that keeps pictures whole (a PDF, a printer) gets them with no more pixels than
  // this resolution shows at their drawn size, when it is below the device's own: a printer
  // prints no finer than its queue's resolution, whatever resolution Qt gives it.
  void limitPictureResolution(int dotsPerInch) { pictureDpi_ = dotsPerInch; }

 private:
  // Moves the painter's origin to the start of a line and turns it by the
  // font's escapement.
  void placeLine(int x, int y);
  void prepareFigure(bool withPen);
  // The device in the painter's coordinates; unbounded when its transform cannot be undone.
  QRectF paintable() const;
  // The part of the device the painter's clip leaves (a band of a sheet), where anything
  // drawn can show.
  QRectF visible() const;
  // The area grown by the pen's width and a little more on every side.
  QRectF reach(const QRectF& area) const;

  QPainter& painter_;
  int fontPixelsPerInch_;
  std::optional<int> pictureDpi_;
  KeptPictures keptPictures_;
  const SystemColors& systemColors_;
  // The Qt font of the surface font and its metrics, found when text first needs them: Qt
  // loads faces for each thread anew, and a page or band without text needs none.
  struct ResolvedFont {
    QFont font;
    int ascent;
    int cellHeight;
  };
  const ResolvedFont& resolvedFont();

  SurfaceFont font_;
  std::optional<ResolvedFont> resolved_;
  SurfacePen pen_;
  QPen qpen_;
  TKelBrush brush_;
  QBrush qbrush_;
  QPoint position_;
  QtTextMeasurer measurer_;
};

}  // namespace keldoc
