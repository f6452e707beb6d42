#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "kel_object.h"

namespace keldoc {

class TKelBook;

// A page, or a frame: a named group of objects that pages draw by reference.
class TKelPage {
 public:
  explicit TKelPage(TKelBook* parent) : FParent(parent) {}
  virtual ~TKelPage();
  TKelPage(const TKelPage&) = delete;
  TKelPage& operator=(const TKelPage&) = delete;

  // Draws every object in list order, each with the same parameters. One page draw, its
  // frames included, draws at most 100,000 objects and skips the rest.
  void Draw(DrawingSurface& canvas, int dx, int dy, int zoom, int mmt, int mml);

  // One page draw, its frames included, lays out at most 1,000,000 code units of text. Takes
  // up to `units` of them and returns how many it got; outside a page draw, all of them.
  static qsizetype takeTextAllowance(qsizetype units);
  // One page draw paints at most 64 times the area of its device: the surface counts what it
  // paints, as a share of that area, and once that is spent no further object is drawn.
  // Nothing is counted outside a page draw.
  static void spendPaintAllowance(double deviceAreas);
  static bool paintAllowanceSpent();

  // Takes ownership and appends; returns the object.
  TVKelDocC* add(std::unique_ptr<TVKelDocC> object);
  const std::vector<std::unique_ptr<TVKelDocC>>& Items() const { return FKelList; }

  TKelBook* parent() const { return FParent; }
  int PageNum() const { return FPageNum; }
  void setPageNum(int n) { FPageNum = n; }
  const QString& name() const { return FName; }
  void setName(const QString& n) { FName = n; }
  // Set while a frame reference draws this frame, so that a frame reaching itself again,
  // directly or through other frames, is not drawn without end.
  bool beingDrawn() const { return FBeingDrawn; }
  void setBeingDrawn(bool on) { FBeingDrawn = on; }

 private:
  std::vector<std::unique_ptr<TVKelDocC>> FKelList;
  TKelBook* FParent;
  int FPageNum = 0;
  QString FName;
  bool FBeingDrawn = false;
};

}  // namespace keldoc
