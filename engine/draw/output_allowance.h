#pragma once

#include <QHash>
#include <QStringList>
#include <QtGlobal>
#include <mutex>
#include <optional>

namespace keldoc {

// Work that frames did: objects drawn, code units of text laid out, and paint in millionths of
// the sheet's area, whole numbers so that sums come out alike in any order.
struct FrameWork {
  qint64 objects = 0;
  qint64 textUnits = 0;
  qint64 paint = 0;

  FrameWork& operator+=(const FrameWork& more);
};

// Where a page's first drawing was first refused work, if it was: its copies are refused at
// the same decision, with the same share of text.
struct Refusal {
  qint64 decision = -1;
  qint64 textUnits = 0;
};

// What the output had spent when a page began: the pages charged before it, in output order.
struct OutputShare {
  FrameWork spent;
  qint64 pagesCharged = 0;
};

// One page drawn, to be charged to the output.
struct PageCharge {
  int place = 0;      // the page's place in the book, 1-based
  OutputShare share;  // what the drawing counted on
  FrameWork spent;    // what its frames spent
  // Which kinds of work the output's allowance refused the page, or would have.
  bool outputLimitedObjects = false;
  bool outputLimitedText = false;
  bool outputLimitedPaint = false;
  bool copy = false;    // drawn as the copy of a page charged before, at no cost
  Refusal refusal;      // for the page's copies
  QStringList notices;  // "page N was drawn in part: why", each time it is drawn
};

// What frames may spend on a whole output (a print job, a PDF, a render of every page): ten
// pages' worth, and more for each page of the document, so that a long document whose every
// page draws a header or a letterhead through a frame is drawn whole, while pages of fan-outs
// cost seconds, not hours. Every thread that draws the output's pages shares it, and pages
// are charged in the output's order, so that the same pages are cut, for the same reasons,
// however many threads draw them and whichever draws which. Any thread may call it.
class OutputAllowance {
 public:
  static constexpr qint64 kObjects = 1'000'000;
  static constexpr qint64 kObjectsPerPage = 100;
  static constexpr qint64 kTextUnits = 10'000'000;
  static constexpr qint64 kTextUnitsPerPage = 1'000;
  static constexpr qint64 kSheetAreas = 640;
  static constexpr qint64 kSheetAreasPerPage = 2;
  // The paint of one sheet's area.
  static constexpr qint64 kPaintPerSheet = 1'000'000;

  // The allowance of an output of the document's `pages`.
  explicit OutputAllowance(int pages);
  OutputAllowance(const OutputAllowance&) = delete;
  OutputAllowance& operator=(const OutputAllowance&) = delete;

  const FrameWork& limits() const { return limits_; }
  // What the pages charged so far spent: a page drawn now counts on the rest.
  OutputShare share() const;
  // How place was first drawn, if it was charged before `share` was taken: a copy is drawn
  // the same way, at no cost.
  std::optional<Refusal> drawnBefore(int place, const OutputShare& share) const;
  // Charges the next page in output order. A page drawn beside earlier ones (on a share taken
  // before they were charged) is charged when it took the decisions it would take on what
  // they left; otherwise nothing is charged and false says to draw it again on a new share.
  bool charge(const PageCharge& page);

 private:
  struct Drawn {
    Refusal refusal;
    qint64 order;  // pages charged before it
  };

  const FrameWork limits_;
  mutable std::mutex mutex_;
  // Guarded by mutex_.
  OutputShare charged_;
  QHash<int, Drawn> drawn_;
};

}  // namespace keldoc
