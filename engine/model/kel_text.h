#pragma once

#include <QString>

#include "kel_object.h"
#include "kel_style.h"

namespace keldoc {

// A text box: the text, header and footer elements.
class TKelText : public TVKelDocC {
 public:
  explicit TKelText(TKelPage* parent) : TVKelDocC(parent) {}
  void accept(TKelObjectVisitor& visitor) const override { visitor.visit(*this); }

  // The text with its placeholders; may hold line breaks.
  const QString& st() const { return fst; }
  void setSt(const QString& s) { fst = s; }
  TKelFont& font() { return ffont; }
  const TKelFont& font() const { return ffont; }
  // Box size in mm; -1 when the document gave none.
  double width() const { return fwidth; }
  void setWidth(double mm) { fwidth = mm; }
  double height() const { return fheight; }
  void setHeight(double mm) { fheight = mm; }
  bool clip() const { return fclip; }
  void setClip(bool on) { fclip = on; }
  bool wrap() const { return fwrap; }
  void setWrap(bool on) { fwrap = on; }
  // "center", "right", anything else left.
  const QString& align() const { return falign; }
  void setAlign(const QString& a) { falign = a; }
  // "middle", "bottom", anything else top.
  const QString& valign() const { return fvalign; }
  void setValign(const QString& a) { fvalign = a; }
  // Angle of a plain single line in tenths of a degree, counter-clockwise.
  int orientation() const { return FOrientation; }
  void setOrientation(int tenths) { FOrientation = tenths; }

 private:
  // Ordered largest first, so that no padding falls between the fields.
  QString fst;
  TKelFont ffont;
  double fwidth = -1;
  double fheight = -1;
  QString falign;
  QString fvalign;
  int FOrientation = 0;
  bool fclip = false;
  bool fwrap = false;
};

}  // namespace keldoc
