#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

#include "output_allowance.h"

namespace keldoc {

// The work that frame references multiply. A page's own objects cost what the document
// holds; a frame drawn by frames drawn by frames costs the product of their fan-outs, so
// that a few kilobytes could keep a printer busy for hours. Only work inside frame
// references is counted, against what one page may spend and what the whole output (a
// print job, a PDF export, a render of every page) may spend, its OutputAllowance.
class WorkBudget {
 public:
  // Frames nest at most this deep: far beyond any document's use, far below the stack.
  static constexpr int kMaxFrameDepth = 64;
  // One page's frames draw at most this many objects...
  static constexpr qint64 kPageObjects = 100'000;
  // ...lay out at most this many code units of text...
  static constexpr qint64 kPageTextUnits = 1'000'000;
  // ...and paint at most this many times the sheet's area.
  static constexpr qint64 kPageSheetAreas = 64;

  // Pages drawn on this budget count on what the output has left when each begins.
  explicit WorkBudget(const OutputAllowance& output) : output_(&output) {}

  // A budget for another thread's drawing of the same page: it counts on what the output has
  // left now, even when other pages are charged before it begins, so that every band of a
  // page takes the decisions the whole sheet would.
  WorkBudget pinned() const;

  // A page, by its place in the book, starts: its own allowances are full again and nothing
  // of it is cut yet. A page the output drew before is drawn exactly as then, at no cost to
  // the output: copies of a page come out alike.
  void startPage(int place);
  // The page is done: what it spent and the decisions to keep for its copies.
  PageCharge finishPage();
  // Whether the page being drawn is a copy of one drawn before.
  bool repeating() const { return repeating_; }

  // Each takes from both the page's and the output's allowance; once either is spent, this
  // page draws nothing more inside frames and shortfall() says why.
  bool takeObject();
  // The code units of `wanted` that may still be laid out.
  qint64 takeTextUnits(qint64 wanted);
  bool takePaint(double sheetAreas);
  // A frame reference one level deeper than the limit is not drawn; the rest of the page is.
  void refuseDepth();

  // Whether frames on this page draw nothing more.
  bool spent() const { return spent_; }
  // Why frames on this page were cut short; empty when nothing was.
  const QString& shortfall() const { return shortfall_; }

 private:
  // The next decision of a copy, true while the first drawing said yes at that point.
  bool replay(qint64* textUnits = nullptr);
  // Records the first refusal of a first drawing.
  void noteRefusal(qint64 textUnits = 0);

  // Spends the page's frame work and notes why; returns false.
  bool refuse(const QString& why);
  void note(const QString& why);

  const OutputAllowance* output_;
  std::optional<OutputShare> pinned_;
  PageCharge page_;
  FrameWork left_;  // what the page's own allowance still holds
  bool spent_ = false;
  QString shortfall_;
  bool repeating_ = false;
  qint64 decisions_ = 0;
};

}  // namespace keldoc
