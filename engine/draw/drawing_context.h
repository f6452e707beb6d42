#pragma once

#include <QRectF>
#include <QStringList>
#include <atomic>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "cancel_flag.h"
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
// desktop's system colours, the work budget of one output, the request's stop flag and
// progress. One context serves one output on one thread, or its share of an output that
// several threads draw; the book, settings, colours, flag and allowance must outlive it.
class DrawingContext {
 public:
  // A whole output on one thread, with an allowance of its own, charged as each page is done.
  // Without a stop flag, drawing always runs to the end.
  DrawingContext(const TKelBook& book, const RegionalSettings& regional,
                 const SystemColors& systemColors, const CancelFlag* stop = nullptr);
  // One thread's pages of an output that several draw at once, on their shared allowance:
  // the caller charges the pages, in the output's order, from takeDrawnPages().
  DrawingContext(const TKelBook& book, const RegionalSettings& regional,
                 const SystemColors& systemColors, OutputAllowance& output,
                 const CancelFlag* stop = nullptr);

  // A context for another thread that stands where this one does: the same book, settings,
  // colours and budget, counting on what the output has left now, so that it takes every
  // decision this one would on the next page. A page's bands are drawn each by a fork, and one
  // of them joins back. A fork stops with the request, as this one does.
  DrawingContext fork() const { return DrawingContext(*this, Fork{}); }
  // Takes on the pages, notices and progress of a fork that drew in this context's place.
  void join(DrawingContext&& fork);

  const TKelBook& book() const { return book_; }
  const RegionalSettings& regional() const { return regional_; }
  const SystemColors& systemColors() const { return systemColors_; }
  WorkBudget& budget() { return budget_; }

  // Whether the request was stopped: drawing leaves out every object after the one in hand,
  // so what was drawn since is incomplete and must not be shown or written.
  bool cancelled() const { return stop_ != nullptr && stop_->cancelled(); }
  // Throws an Error of kind Cancelled once the request was stopped; outputs call it between
  // pages and bands, so that an incomplete one is never finished.
  void throwIfCancelled() const;
  // Where pictures too large for the book's cache are kept while this context and its forks
  // draw one page (null: each draw decodes its own). The hold must outlive the drawing.
  PictureHold* pictureHold() const { return pictureHold_; }
  void holdPicturesIn(PictureHold* hold) { pictureHold_ = hold; }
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
  // Pages not charged yet are named once they are.
  QStringList takeNotices();
  // The pages drawn since last asked and not charged: those of a context on a shared
  // allowance, for its caller to charge in the output's order.
  std::vector<PageCharge> takeDrawnPages() { return std::exchange(drawnPages_, {}); }

 private:
  struct Fork {};
  DrawingContext(const DrawingContext& parent, Fork);
  // A page done: charged now when this context charges its own pages, else kept for the caller.
  void pageDrawn(PageCharge&& page);

  const TKelBook& book_;
  const RegionalSettings& regional_;
  const SystemColors& systemColors_;
  const CancelFlag* stop_;
  std::unique_ptr<OutputAllowance> ownAllowance_;  // when the context has the output alone
  OutputAllowance& allowance_;
  bool chargesPages_;
  WorkBudget budget_;
  std::vector<PageCharge> drawnPages_;
  QStringList pageNotices_;  // of the page in progress
  PictureHold* pictureHold_ = nullptr;
  std::atomic<qint64> progress_ = 0;
  int place_ = 0;
  int pageNumber_ = 0;
  QRectF sheet_;
  std::vector<const TKelPage*> frameChain_;
  QStringList notices_;
};

}  // namespace keldoc
