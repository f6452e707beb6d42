#include "output_allowance.h"

namespace keldoc {

FrameWork& FrameWork::operator+=(const FrameWork& more) {
  objects += more.objects;
  textUnits += more.textUnits;
  paint += more.paint;
  return *this;
}

OutputAllowance::OutputAllowance(int pages)
    : limits_{kObjects + kObjectsPerPage * pages, kTextUnits + kTextUnitsPerPage * pages,
              (kSheetAreas + kSheetAreasPerPage * pages) * kPaintPerSheet} {}

OutputShare OutputAllowance::share() const {
  const std::scoped_lock lock(mutex_);
  return charged_;
}

std::optional<Refusal> OutputAllowance::drawnBefore(int place, const OutputShare& share) const {
  const std::scoped_lock lock(mutex_);
  const auto drawn = drawn_.constFind(place);
  if (drawn == drawn_.constEnd() || drawn->order >= share.pagesCharged) return std::nullopt;
  return drawn->refusal;
}

bool OutputAllowance::charge(const PageCharge& page) {
  const std::scoped_lock lock(mutex_);
  if (drawn_.contains(page.place)) {
    // A copy: it costs nothing if it was drawn as one.
    if (!page.copy) return false;
    ++charged_.pagesCharged;
    return true;
  }
  // Each kind of work came out as on what the earlier pages left when the page counted on
  // exactly that, or when the output's allowance never stood in the page's way and still holds
  // all the page spent: every decision it took then, it takes on less.
  const FrameWork& now = charged_.spent;
  const auto kept = [](qint64 counted, qint64 before, qint64 used, qint64 limit, bool limited) {
    return counted == before || (!limited && before + used <= limit);
  };
  if (!kept(page.share.spent.objects, now.objects, page.spent.objects, limits_.objects,
            page.outputLimitedObjects) ||
      !kept(page.share.spent.textUnits, now.textUnits, page.spent.textUnits, limits_.textUnits,
            page.outputLimitedText) ||
      !kept(page.share.spent.paint, now.paint, page.spent.paint, limits_.paint,
            page.outputLimitedPaint))
    return false;
  drawn_.insert(page.place, {page.refusal, charged_.pagesCharged});
  charged_.spent += page.spent;
  ++charged_.pagesCharged;
  return true;
}

}  // namespace keldoc
