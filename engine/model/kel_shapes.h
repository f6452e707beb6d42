#pragma once

#include <QString>

#include "kel_object.h"
#include "kel_style.h"

namespace keldoc {

// A line, or with a non-empty style a rectangle. Extents are signed mm.
class TKelLine : public TVKelDocC {
 public:
  explicit TKelLine(TKelPage* parent) : TVKelDocC(parent) {}
  void accept(TKelObjectVisitor& visitor) const override { visitor.visit(*this); }

  double width() const { return fwidth; }
  void setWidth(double mm) { fwidth = mm; }
  double height() const { return fheight; }
  void setHeight(double mm) { fheight = mm; }
  double weight() const { return fweight; }
  void setWeight(double mm) { fweight = mm; }
  // Empty for a line; the factory gives rectangles "B".
  const QString& style() const { return fstyle; }
  void setStyle(const QString& s) { fstyle = s; }
  TKelPen& pen() { return fpen; }
  const TKelPen& pen() const { return fpen; }
  TKelBrush& Brush() { return fbrush; }
  const TKelBrush& Brush() const { return fbrush; }

 private:
  double fwidth = 0;
  double fheight = 0;
  double fweight = 0;
  QString fstyle;
  TKelPen fpen;
  TKelBrush fbrush;
};

// An ellipse in its bounding box. It has no brush of its own: it is filled
// with whatever brush the canvas holds when it is drawn.
class TKelEllipse : public TVKelDocC {
 public:
  explicit TKelEllipse(TKelPage* parent) : TVKelDocC(parent) {}
  void accept(TKelObjectVisitor& visitor) const override { visitor.visit(*this); }

  double width() const { return fwidth; }
  void setWidth(double mm) { fwidth = mm; }
  double height() const { return fheight; }
  void setHeight(double mm) { fheight = mm; }
  double weight() const { return fweight; }
  void setWeight(double mm) { fweight = mm; }
  TKelPen& pen() { return fpen; }
  const TKelPen& pen() const { return fpen; }

 private:
  double fwidth = 0;
  double fheight = 0;
  double fweight = 0;
  TKelPen fpen;
};

}  // namespace keldoc
