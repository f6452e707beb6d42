/*
 * Meters the work done inside frames against a page's own allowance and the whole output's, and
 * stops the page's frame work at the first refusal. Each request on a page gets a number in call
 * order, and the number of the refused one is kept in the page's charge. A copy of the page
 * answers its requests from that record instead of counting, so it must make the same requests in
 * the same order. startPage comes before the requests, and finishPage hands the charge over.
 */
#include "work_budget.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace keldoc {

WorkBudget WorkBudget::pinned() const {
  WorkBudget budget = *this;
  // A budget that is already pinned keeps its first share, so copies of copies decide alike.
  if (!budget.pinned_) budget.pinned_ = output_->share();
  return budget;
}

void WorkBudget::startPage(int place) {
  page_ = PageCharge{};
  page_.place = place;
  page_.share = pinned_ ? *pinned_ : output_->share();
  left_ = {kPageObjects, kPageTextUnits, kPageSheetAreas * OutputAllowance::kPaintPerSheet};
  spent_ = false;
  shortfall_.clear();
  decisions_ = 0;
  // The share must be filled in by now, as the lookup takes it. A page found with a negative
  // refusal number was drawn without a cut, and replay then says yes throughout.
  const std::optional<Refusal> drawn = output_->drawnBefore(place, page_.share);
  repeating_ = drawn.has_value();
  page_.copy = repeating_;
  if (drawn) page_.refusal = *drawn;
}

PageCharge WorkBudget::finishPage() { return std::exchange(page_, PageCharge{}); }

// If request 2 of the first drawing got 40 of 100 units, the copy says yes to 0 and 1, then hands
// out 40 at 2 and is spent.
bool WorkBudget::replay(qint64* textUnits) {
  const qint64 decision = decisions_++;
  const Refusal& refusal = page_.refusal;
  if (refusal.decision < 0 || decision < refusal.decision) return true;
  spent_ = true;
  if (textUnits != nullptr) *textUnits = refusal.textUnits;
  return false;
}

void WorkBudget::noteRefusal(qint64 textUnits) {
  // The caller has already counted the request, hence the minus one.
  if (page_.refusal.decision < 0) page_.refusal = {decisions_ - 1, textUnits};
}

void WorkBudget::note(const QString& why) {
  // The first reason stays: a depth note is not replaced when an allowance runs out later.
  if (shortfall_.isEmpty()) shortfall_ = why;
}

bool WorkBudget::refuse(const QString& why) {
  spent_ = true;
  note(why);
  noteRefusal();
  return false;
}

bool WorkBudget::takeObject() {
  if (spent()) return false;
  if (repeating_) return replay();
  ++decisions_;
  const qint64 limit = output_->limits().objects;
  // Set before the page's own check, so the output's limit is recorded even when the page's limit
  // is the one reported.
  page_.outputLimitedObjects |= page_.share.spent.objects + page_.spent.objects >= limit;
  if (left_.objects == 0)
    return refuse(QStringLiteral("its frames draw more than %1 objects").arg(kPageObjects));
  if (page_.outputLimitedObjects) {
    return refuse(QStringLiteral("frames have drawn all the %1 objects allowed for the whole "
                                 "output")
                      .arg(limit));
  }
  --left_.objects;
  ++page_.spent.objects;
  return true;
}

qint64 WorkBudget::takeTextUnits(qint64 wanted) {
  if (spent()) return 0;
  if (repeating_) {
    qint64 partial = 0;
    return replay(&partial) ? wanted : partial;
  }
  ++decisions_;
  const qint64 limit = output_->limits().textUnits;
  const qint64 outputLeft = limit - page_.share.spent.textUnits - page_.spent.textUnits;
  page_.outputLimitedText |= outputLeft < wanted;
  // Text may be granted in part: 500 wanted with 300 left on the page and 1000 in the output gives
  // 300 and spends the page.
  const qint64 taken = std::min({wanted, left_.textUnits, outputLeft});
  left_.textUnits -= taken;
  page_.spent.textUnits += taken;
  if (taken < wanted) {
    refuse(left_.textUnits == 0
               ? QStringLiteral("its frames lay out more than %1 characters").arg(kPageTextUnits)
               : QStringLiteral("frames have laid out all the %1 characters allowed for the "
                                "whole output")
                     .arg(limit));
    // refuse has just recorded this request with 0 units; a copy needs the part that was granted.
    page_.refusal.textUnits = taken;
  }
  return taken;
}

bool WorkBudget::takePaint(double sheetAreas) {
  if (spent()) return false;
  if (repeating_) return replay();
  ++decisions_;
  // Rounded up, so that even a tiny area costs a unit. Paint is all or nothing: after 60 sheets, a
  // request for 5 more is refused and not charged.
  const qint64 paint = qint64(std::ceil(sheetAreas * OutputAllowance::kPaintPerSheet));
  const qint64 limit = output_->limits().paint;
  page_.outputLimitedPaint |= page_.share.spent.paint + page_.spent.paint + paint > limit;
  if (left_.paint < paint) {
    return refuse(
        QStringLiteral("its frames paint more than %1 times the page's area").arg(kPageSheetAreas));
  }
  if (page_.outputLimitedPaint) {
    return refuse(QStringLiteral("frames have painted %1 times a page's area, all that is "
                                 "allowed for the whole output")
                      .arg(limit / OutputAllowance::kPaintPerSheet));
  }
  left_.paint -= paint;
  page_.spent.paint += paint;
  return true;
}

void WorkBudget::refuseDepth() {
  // Takes no request number and leaves the budget unspent, so the numbering that copies rely on
  // does not shift.
  note(QStringLiteral("its frames nest more than %1 deep").arg(kMaxFrameDepth));
}

}  // namespace keldoc
