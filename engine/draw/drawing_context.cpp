#include "drawing_context.h"

#include <algorithm>
#include <utility>

#include "kel_book.h"

namespace keldoc {

DrawingContext::DrawingContext(const TKelBook& book, const RegionalSettings& regional,
                               const SystemColors& systemColors)
    : book_(book), regional_(regional), systemColors_(systemColors), budget_(book.count()) {}

DrawingContext::DrawingContext(const DrawingContext& parent, Fork)
    : parent_(&parent),
      book_(parent.book_),
      regional_(parent.regional_),
      systemColors_(parent.systemColors_),
      budget_(parent.budget_),
      pictureHold_(parent.pictureHold_) {}

void DrawingContext::join(DrawingContext&& fork) {
  budget_ = std::move(fork.budget_);
  notices_ << fork.takeNotices();
  progress_ += fork.progress_;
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
  if (seen.isEmpty() || !(area > 0)) return !budget_.spent();
  return budget_.takePaint(std::min(pixels, seen.width() * seen.height()) / area);
}

void DrawingContext::finishPage() {
  const bool copy = budget_.repeating();
  budget_.finishPage();
  // A copy of a page is cut where the page was, and the page was named then.
  if (!copy && !budget_.shortfall().isEmpty())
    notices_
        << QStringLiteral("page %1 was drawn in part: %2").arg(place_).arg(budget_.shortfall());
}

void DrawingContext::reportCut(const QString& why) {
  notices_ << QStringLiteral("page %1 was drawn in part: %2").arg(place_).arg(why);
}

QStringList DrawingContext::takeNotices() { return std::exchange(notices_, {}); }

}  // namespace keldoc
