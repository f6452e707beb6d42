/*
 * Limits the work frames may cause, counting objects, text units and painted area against one
 * allowance for the page and one for the whole output. Each take draws on both, so the tighter one
 * decides. A refusal marks the page as spent, and further takes fail until startPage() refills the
 * page's allowances; the output's are left as they are. The first reason noted on a page is the
 * one kept.
 */
#include "work_budget.h"

#include <algorithm>

namespace keldoc {

// The output's limits are a fixed base plus a share for each page. They are kept beside the
// counters because the counters run down while the messages quote the full limit.
WorkBudget::WorkBudget(int pages)
    : outputObjectsLimit_(kOutputObjects + kOutputObjectsPerPage * pages),
      outputTextUnitsLimit_(kOutputTextUnits + kOutputTextUnitsPerPage * pages),
      outputSheetAreasLimit_(kOutputSheetAreas + kOutputSheetAreasPerPage * pages),
      outputObjects_(outputObjectsLimit_),
      outputTextUnits_(outputTextUnitsLimit_),
      outputSheetAreas_(outputSheetAreasLimit_) {
  startPage();
}

void WorkBudget::startPage() {
  pageObjects_ = kPageObjects;
  pageTextUnits_ = kPageTextUnits;
  pageSheetAreas_ = kPageSheetAreas;
  spent_ = false;
  shortfall_.clear();
}

void WorkBudget::note(const QString& why) {
  if (shortfall_.isEmpty()) shortfall_ = why;
}

// Returns false so that a caller can record the reason and refuse in one statement.
bool WorkBudget::refuse(const QString& why) {
  spent_ = true;
  note(why);
  return false;
}

bool WorkBudget::takeObject() {
  if (spent()) return false;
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
  // Text can be granted in part: with 300 units left on the page, 500 wanted and enough left for
  // the output, 300 are taken and the page is then spent.
  const qint64 taken = std::min({wanted, pageTextUnits_, outputTextUnits_});
  pageTextUnits_ -= taken;
  outputTextUnits_ -= taken;
  if (taken < wanted) {
    // The counters are already reduced here, so the one at 0 is the one that ran out; the page is
    // named when both did.
    refuse(pageTextUnits_ == 0
               ? QStringLiteral("its frames lay out more than %1 characters").arg(kPageTextUnits)
               : QStringLiteral("frames have laid out all the %1 characters allowed for the "
                                "whole output")
                     .arg(outputTextUnitsLimit_));
  }
  return taken;
}

bool WorkBudget::takePaint(double sheetAreas) {
  if (spent()) return false;
  // Paint is granted whole or not at all: 2 areas wanted with 1.5 left are refused, and both
  // counters keep their values.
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
  // Notes the reason without marking the page as spent, so later takes on it can still succeed.
  note(QStringLiteral("its frames nest more than %1 deep").arg(kMaxFrameDepth));
}

}  // namespace keldoc
