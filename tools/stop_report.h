#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "cancel_flag.h"
#include "error.h"

namespace keldoc {

// "page 3", "pages 12-500", "pages 1, 4-6 and 9": the 1-based pages of 0-based indices, in the
// order given, runs of consecutive pages joined.
QString pagesText(const std::vector<int>& indices);

// What a stop left undone of an output that takes several pages of input into one target:
// "pages 4-9 of doc.keldoc not written" on standard output, which keeps what came before;
// "out.pdf not written (pages 4-9 of doc.keldoc left)" for a file, which is not written at all.
QString undoneOutput(const QString& target, const std::vector<int>& pagesLeft,
                     const QString& input);

// The one line a command stopped by its stop flag ends with, naming what it left undone: the
// part of the input in hand, then the inputs it had not begun.
class StopReport {
 public:
  explicit StopReport(const QStringList& inputs) : inputs_(inputs) {}

  // Throws the stop error, naming input `next` and every one after it, once the flag is set.
  void throwIfStopped(const CancelFlag& stop, qsizetype next) const;
  // The stop error for input `current`, of which `undone` ("pages 4-9 of doc.keldoc not
  // written") says what was left; the inputs after it are named as not begun.
  Error stopped(qsizetype current, const QString& undone) const;

 private:
  QString notBegun(qsizetype first) const;

  QStringList inputs_;
};

}  // namespace keldoc
