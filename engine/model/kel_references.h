#pragma once

#include <QString>

#include "kel_object.h"

namespace keldoc {

// Draws every picture of the book with its name at this position and size.
class TKelDraw : public TVKelDocC {
 public:
  explicit TKelDraw(TKelPage* parent) : TVKelDocC(parent) {}
  void accept(TKelObjectVisitor& visitor) const override { visitor.visit(*this); }

  double width() const { return fwidth; }
  void setWidth(double mm) { fwidth = mm; }
  // -1 keeps the picture's aspect ratio.
  double height() const { return fheight; }
  void setHeight(double mm) { fheight = mm; }
  const QString& name() const { return fname; }
  void setName(const QString& n) { fname = n; }

 private:
  double fwidth = -1;
  double fheight = -1;
  QString fname;
};

// Draws every frame of the book with its name, shifted to this position.
class TKelDrawFrame : public TVKelDocC {
 public:
  explicit TKelDrawFrame(TKelPage* parent) : TVKelDocC(parent) {}
  void accept(TKelObjectVisitor& visitor) const override { visitor.visit(*this); }

  const QString& name() const { return fname; }
  void setName(const QString& n) { fname = n; }

 private:
  QString fname;
};

}  // namespace keldoc
