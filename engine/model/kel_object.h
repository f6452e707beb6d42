#pragma once

namespace keldoc {

class TKelPage;
class TKelText;
class TKelLine;
class TKelEllipse;
class TKelImage;
class TKelDraw;
class TKelDrawFrame;

// What is done with each kind of object: drawing, describing, capturing text. The model
// holds data only; every such layer implements this over the six object classes.
class TKelObjectVisitor {
 public:
  virtual ~TKelObjectVisitor() = default;
  virtual void visit(const TKelText& text) = 0;
  virtual void visit(const TKelLine& line) = 0;
  virtual void visit(const TKelEllipse& ellipse) = 0;
  virtual void visit(const TKelImage& picture) = 0;
  virtual void visit(const TKelDraw& reference) = 0;
  virtual void visit(const TKelDrawFrame& reference) = 0;
};

// Base of every drawing object. Positions are millimetres from the top-left
// corner of the page, or of the frame's reference point.
class TVKelDocC {
 public:
  explicit TVKelDocC(TKelPage* parent) : FParent(parent) {}
  virtual ~TVKelDocC() = default;
  TVKelDocC(const TVKelDocC&) = delete;
  TVKelDocC& operator=(const TVKelDocC&) = delete;

  // Hands this object, as its own class, to the visitor.
  virtual void accept(TKelObjectVisitor& visitor) const = 0;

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
