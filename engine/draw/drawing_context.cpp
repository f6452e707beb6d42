/*
 * Carries the state of one output through its pages and settles where their cost goes. startPage
 * resets the page's state, mayPaint asks the budget while frames draw, and finishPage closes the
 * page into a charge. That charge goes to the context's own allowance or waits in drawnPages_ for
 * the holder of a shared one; join passes a fork's pages along the same way.
 */
#include "drawing_context.h"

#include <QtGlobal>
#include <algorithm>
#include <utility>

#include "error.h"
#include "kel_book.h"

namespace keldoc {

// allowance_ refers into ownAllowance_ and budget_ is built on allowance_, so the members must
// stay declared in that order.
DrawingContext::DrawingContext(const TKelBook& book, const RegionalSettings& regional,
                               const SystemColors& systemColors, const CancelFlag* stop)
    : book_(book),
      regional_(regional),
      systemColors_(systemColors),
      stop_(stop),
      ownAllowance_(std::make_unique<OutputAllowance>(book.count())),
      allowance_(*ownAllowance_),
      chargesPages_(true),
      budget_(allowance_) {}

DrawingContext::DrawingContext(const TKelBook& book, const RegionalSettings& regional,
                               const SystemColors& systemColors, OutputAllowance& output,
                               const CancelFlag* stop)
    : book_(book),
      regional_(regional),
      systemColors_(systemColors),
      stop_(stop),
      allowance_(output),
      chargesPages_(false),
      budget_(allowance_) {}

// The place, sheet and frame chain are not copied, so a fork needs its own startPage before it
// draws; until then its notices would name page 0.
DrawingContext::DrawingContext(const DrawingContext& parent, Fork)
    : book_(parent.book_),
      regional_(parent.regional_),
      systemColors_(parent.systemColors_),
      stop_(parent.stop_),
      allowance_(parent.allowance_),
      chargesPages_(false),
      budget_(parent.budget_.pinned()),
      pictureHold_(parent.pictureHold_) {}

void DrawingContext::join(DrawingContext&& fork) {
  for (PageCharge& page : fork.takeDrawnPages()) pageDrawn(std::move(page));
  notices_ << fork.takeNotices();
  progress_ += fork.progress_;
}

void DrawingContext::pageDrawn(PageCharge&& page) {
  if (!chargesPages_) {
    drawnPages_.push_back(std::move(page));
    return;
  }
  // Pages of one thread come in order, each counting on all that those before it left.
  [[maybe_unused]] const bool charged = allowance_.charge(page);
  // The charge is made outside the assert because builds without asserts drop the expression
  // inside it.
  Q_ASSERT(charged);
  notices_ << page.notices;
}

void DrawingContext::throwIfCancelled() const {
  if (cancelled()) throw Error(QStringLiteral("stopped"), ErrorKind::Cancelled);
}

void DrawingContext::startPage(int place, int pageNumber, const QRectF& sheet) {
  place_ = place;
  pageNumber_ = pageNumber;
  sheet_ = sheet;
  frameChain_.clear();
  budget_.startPage(place);
}

bool DrawingContext::mayPaint(const QRectF& covered, double pixels) {
  if (frameChain_.empty()) return true;
  const QRectF seen = covered.normalized() & sheet_;
  const double area = sheet_.width() * sheet_.height();
  // An object off the sheet costs nothing but is still refused once the budget is spent. The
  // negated test also catches a NaN area and keeps the division below from a zero.
  if (seen.isEmpty() || !(area > 0)) return !budget_.spent();
  // The cost is a share of the sheet: 500 by 400 pixels seen on a 1000 by 1000 sheet cost 0.2, or
  // 0.1 if pixels is 100000.
  return budget_.takePaint(std::min(pixels, seen.width() * seen.height()) / area);
}

void DrawingContext::finishPage() {
  // A copy of a page is cut where the page was, and the page was named then.
  if (!budget_.repeating() && !budget_.shortfall().isEmpty()) reportCut(budget_.shortfall());
  PageCharge page = budget_.finishPage();
  // The notices travel with the charge, and the next page starts with none.
  page.notices = std::exchange(pageNotices_, {});
  pageDrawn(std::move(page));
}

void DrawingContext::reportCut(const QString& why) {
  // The reason is filled in last, so a percent sign in it is not taken for a place marker.
  pageNotices_ << QStringLiteral("page %1 was drawn in part: %2").arg(place_).arg(why);
}

QStringList DrawingContext::takeNotices() {
  return std::exchange(notices_, {}) + std::exchange(pageNotices_, {});
}

}  // namespace keldoc
