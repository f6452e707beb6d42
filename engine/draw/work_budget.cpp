#include "work_budget.h"

#include <algorithm>

namespace keldoc {

WorkBudget::WorkBudget(int pages)
    : outputObjectsLimit_(kOutputObjects + kOutputObjectsPerPage * pages),
      outputTextUnitsLimit_(kOutputTextUnits + kOutputTextUnitsPerPage * pages),
      outputSheetAreasLimit_(kOutputSheetAreas + kOutputSheetAreasPerPage * pages),
      outputObjects_(outputObjectsLimit_),
      outputTextUnits_(outputTextUnitsLimit_),
      outputSheetAreas_(outputSheetAreasLimit_) {}

void WorkBudget::startPage(int place) {
  pageObjects_ = kPageObjects;
  pageTextUnits_ = kPageTextUnits;
  pageSheetAreas_ = kPageSheetAreas;
  spent_ = false;
  shortfall_.clear();
  place_ = place;
  decisions_ = 0;
  const auto drawn = drawnPages_.constFind(place);
  repeating_ = drawn != drawnPages_.constEnd();
  refusal_ = repeating_ ? *drawn : Refusal{};
}

void WorkBudget::finishPage() {
  if (!repeating_) drawnPages_.insert(place_, refusal_);
}

bool WorkBudget::replay(qint64* textUnits) {
  const qint64 decision = decisions_++;
  if (refusal_.decision < 0 || decision < refusal_.decision) return true;
  spent_ = true;
  if (textUnits != nullptr) *textUnits = refusal_.textUnits;
  return false;
}

void WorkBudget::noteRefusal(qint64 textUnits) {
  if (refusal_.decision < 0) refusal_ = {decisions_ - 1, textUnits};
}

void WorkBudget::note(const QString& why) {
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
  if (pageObjects_ == 0)
    return refuse(QStringLiteral("its frames draw more than %1 objects").arg(kPageObjects));
  if (outputObjects_ == 0) {
    return refuse(QStringLiteral("frames have drawn all the %1 objects allowed for the whole "
                                 "output")
                      .arg(outputObjectsLimit_));
  }
  --pageObjects_;
  --outputObjects_;
  return true;
}

qint64 WorkBudget::takeTextUnits(qint64 wanted) {
  if (spent()) return 0;
  if (repeating_) {
    qint64 partial = 0;
    return replay(&partial) ? wanted : partial;
  }
  ++decisions_;
  const qint64 taken = std::min({wanted, pageTextUnits_, outputTextUnits_});
  pageTextUnits_ -= taken;
  outputTextUnits_ -= taken;
  if (taken < wanted) {
    refuse(pageTextUnits_ == 0
               ? QStringLiteral("its frames lay out more than %1 characters").arg(kPageTextUnits)
               : QStringLiteral("frames have laid out all the %1 characters allowed for the "
                                "whole output")
                     .arg(outputTextUnitsLimit_));
    refusal_.textUnits = taken;
  }
  return taken;
}

bool WorkBudget::takePaint(double sheetAreas) {
  if (spent()) return false;
  if (repeating_) return replay();
  ++decisions_;
  if (pageSheetAreas_ < sheetAreas) {
    return refuse(
        QStringLiteral("its frames paint more than %1 times the page's area").arg(kPageSheetAreas));
  }
  if (outputSheetAreas_ < sheetAreas) {
    return refuse(QStringLiteral("frames have painted %1 times a page's area, all that is "
                                 "allowed for the whole output")
                      .arg(outputSheetAreasLimit_));
  }
  pageSheetAreas_ -= sheetAreas;
  outputSheetAreas_ -= sheetAreas;
  return true;
}

void WorkBudget::refuseDepth() {
  note(QStringLiteral("its frames nest more than %1 deep").arg(kMaxFrameDepth));
}

}  // namespace keldoc
