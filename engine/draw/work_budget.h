#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

namespace keldoc {

// The work that frame references multiply. A page's own objects cost what the document
// holds; a frame drawn by frames drawn by frames costs the product of their fan-outs, so
// that a few kilobytes could keep a printer busy for hours. Only work inside frame
// references is counted, against what one page may spend and what the whole output (a
// print job, a PDF export, a render of every page) may spend.
class WorkBudget {
 public:
  // Frames nest at most this deep: far beyond any document's use, far below the stack.
  static constexpr int kMaxFrameDepth = 64;
  // One page's frames draw at most this many objects...
  static constexpr qint64 kPageObjects = 100'000;
  // ...lay out at most this many code units of text...
  static constexpr qint64 kPageTextUnits = 1'000'000;
  // ...and paint at most this many times the sheet's area.
  static constexpr double kPageSheetAreas = 64;
  // The whole output's frames: ten pages' worth, and more for each page of the document, so
  // that a long document whose every page draws a header or a letterhead through a frame is
  // drawn whole, while pages of fan-outs cost seconds, not hours.
  static constexpr qint64 kOutputObjects = 1'000'000;
  static constexpr qint64 kOutputObjectsPerPage = 100;
  static constexpr qint64 kOutputTextUnits = 10'000'000;
  static constexpr qint64 kOutputTextUnitsPerPage = 1'000;
  static constexpr double kOutputSheetAreas = 640;
  static constexpr double kOutputSheetAreasPerPage = 2;

  // The output's allowance grows with the pages of the document drawn.
  explicit WorkBudget(int pages);

  // A page, by its place in the book, starts: its own allowances are full again and nothing
  // of it is cut yet. A page this output drew before is drawn exactly as then, at no cost to
  // the output: copies of a page come out alike.
  void startPage(int place);
  // The page is done; its decisions are kept for its copies.
  void finishPage();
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
  // Where a page's first drawing was first refused work, if it was: its copies are refused
  // at the same decision, with the same share of text.
  struct Refusal {
    qint64 decision = -1;
    qint64 textUnits = 0;
  };
  // The next decision of a copy, true while the first drawing said yes at that point.
  bool replay(qint64* textUnits = nullptr);
  // Records the first refusal of a first drawing.
  void noteRefusal(qint64 textUnits = 0);

  // Spends the page's frame work and notes why; returns false.
  bool refuse(const QString& why);
  void note(const QString& why);

  qint64 pageObjects_ = 0;
  qint64 pageTextUnits_ = 0;
  double pageSheetAreas_ = 0;
  qint64 outputObjectsLimit_;
  qint64 outputTextUnitsLimit_;
  double outputSheetAreasLimit_;
  qint64 outputObjects_;
  qint64 outputTextUnits_;
  double outputSheetAreas_;
  bool spent_ = false;
  QString shortfall_;
  int place_ = 0;
  bool repeating_ = false;
  qint64 decisions_ = 0;
  Refusal refusal_;
  QHash<int, Refusal> drawnPages_;
};

}  // namespace keldoc
