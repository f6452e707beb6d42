/*
 * Words the one-line message for a command stopped part way through its inputs. Page indices
 * become runs of 1-based numbers, undoneOutput ties them to a target and an input, and StopReport
 * adds the inputs not reached yet. The caller passes the position of the input in hand, so the
 * report keeps no progress of its own.
 */
#include "stop_report.h"

#include "file_name.h"

namespace keldoc {
namespace {

// "a", "a and b", "a, b and c".
QString listed(const QStringList& items) {
  if (items.size() < 2) return items.join(QString());
  return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
         items.last();
}

}  // namespace

QString pagesText(const std::vector<int>& indices) {
  QStringList runs;
  // Each pass takes one run and jumps past it: 0, 3, 4, 5, 8 gives 1, 4-6 and 9.
  for (size_t i = 0; i < indices.size();) {
    size_t end = i + 1;
    while (end < indices.size() && indices[end] == indices[end - 1] + 1) ++end;
    const int first = indices[i] + 1;
    const int last = indices[end - 1] + 1;
    runs << (first == last ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last));
    i = end;
  }
  // The number of pages decides, not of runs: 11 and 12 make one run but read "pages 12-13".
  return (indices.size() == 1 ? QStringLiteral("page ") : QStringLiteral("pages ")) + listed(runs);
}

QString undoneOutput(const QString& target, const std::vector<int>& pagesLeft,
                     const QString& input) {
  const QString pages = QStringLiteral("%1 of %2").arg(pagesText(pagesLeft), shownFileName(input));
  if (target == QLatin1String("-")) return pages + QStringLiteral(" not written");
  return QStringLiteral("%1 not written (%2 left)").arg(shownFileName(target), pages);
}

void StopReport::throwIfStopped(const CancelFlag& stop, qsizetype next) const {
  if (stop.cancelled())
    throw Error(QStringLiteral("stopped: %1").arg(notBegun(next)), ErrorKind::Cancelled);
}

Error StopReport::stopped(qsizetype current, const QString& undone) const {
  QString message = QStringLiteral("stopped: ") + undone;
  // After the last input nothing is left to name, so the clause is dropped.
  if (current + 1 < inputs_.size()) message += QStringLiteral("; ") + notBegun(current + 1);
  return Error(message, ErrorKind::Cancelled);
}

QString StopReport::notBegun(qsizetype first) const {
  QStringList names;
  for (qsizetype i = first; i < inputs_.size(); ++i) names << shownFileName(inputs_[i]);
  return listed(names) + QStringLiteral(" not begun");
}

}  // namespace keldoc
