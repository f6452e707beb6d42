#pragma once

#include <QRectF>
#include <QStringList>
#include <atomic>
#include <limits>
#include <vector>

#include "work_budget.h"

namespace keldoc {

class PictureHold;
class SystemColors;
class TKelBook;
class TKelPage;
struct RegionalSettings;

// Everything drawing depends on besides the objects and the canvas, passed explicitly from
// the page draw down to every object: the book (and through it the book's picture cache,
// shared by every output), the regional settings that dates use, the
// desktop's system colours, the work budget of one output, a cancel flag and progress. One
// context serves one output on one thread; the book, settings and colours must outlive it.
class DrawingContext {
 public:
  DrawingContext(const TKelBook& book, const RegionalSettings& regional,
                 const SystemColors& systemColors);

  // A context for another thread that stands where this one does: the same book, settings,
  // colours and budget, so that it takes every decision this one would on the next page. A
  // page's bands are drawn each by a fork, and one of them joins back. Cancelling this context
  // stops its forks too.
  DrawingContext fork() const { return DrawingContext(*this, Fork{}); }
  // Takes on the budget, notices and progress of a fork that drew in this context's place.
  void join(DrawingContext&& fork);

  const TKelBook& book() const { return book_; }
  const RegionalSettings& regional() const { return regional_; }
  const SystemColors& systemColors() const { return systemColors_; }
  WorkBudget& budget() { return budget_; }

  // Where pictures too large for the book's cache are kept while this context and its forks
  // draw one page (null: each draw decodes its own). The hold must outlive the drawing.
  PictureHold* pictureHold() const { return pictureHold_; }
  void holdPicturesIn(PictureHold* hold) { pictureHold_ = hold; }

  // Any thread may ask drawing to stop; it stops before the next object.
  void cancel() { cancelled_ = true; }
  bool cancelled() const { return cancelled_ || (parent_ != nullptr && parent_->cancelled()); }
  // Objects drawn so far in this output, readable from any thread.
  qint64 progress() const { return progress_; }
  void countObject() { ++progress_; }

  // The page draw in progress: the page's place in the book (1-based, what notices name), its
  // page number (what {page} shows, in frames too) and the sheet in device pixels, which frame
  // work measures painting against.
  void startPage(int place, int pageNumber, const QRectF& sheet);
  int pageNumber() const { return pageNumber_; }
  // Whether an object covering `covered` of the device, at most `pixels` of it, may be
  // painted: always on the page itself; inside frames while the budget lasts.
  bool mayPaint(const QRectF& covered, double pixels = std::numeric_limits<double>::infinity());
  // Records that the page was drawn in part, when a limit cut it; a page drawn again (a copy)
  // is drawn exactly as the first time and named once.
  void finishPage();

  // Records that the page in progress lacks something for `why`, named as a cut page is.
  void reportCut(const QString& why);

  // Frames being drawn, outermost first: a frame already on the chain is not drawn again.
  std::vector<const TKelPage*>& frameChain() { return frameChain_; }

  // "page N: why" for each page a limit cut short, in the order met; taking them clears them.
  QStringList takeNotices();

 private:
  struct Fork {};
  DrawingContext(const DrawingContext& parent, Fork);

  const DrawingContext* parent_ = nullptr;
  const TKelBook& book_;
  const RegionalSettings& regional_;
  const SystemColors& systemColors_;
  WorkBudget budget_;
  PictureHold* pictureHold_ = nullptr;
  std::atomic<bool> cancelled_ = false;
  std::atomic<qint64> progress_ = 0;
  int place_ = 0;
  int pageNumber_ = 0;
  QRectF sheet_;
  std::vector<const TKelPage*> frameChain_;
  QStringList notices_;
};

}  // namespace keldoc
