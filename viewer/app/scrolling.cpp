#include "scrolling.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QScrollBar>

namespace keldoc {

std::optional<int> scrollStep(const QKeyEvent& key, const QScrollBar& bar) {
  const bool shift = key.modifiers() & Qt::ShiftModifier;
  switch (key.key()) {
    case Qt::Key_PageDown:
      return bar.pageStep();
    case Qt::Key_PageUp:
      return -bar.pageStep();
    case Qt::Key_Space:
      return shift ? -bar.pageStep() : bar.pageStep();
    case Qt::Key_Down:
      return kLineStep;
    case Qt::Key_Up:
      return -kLineStep;
    default:
      return std::nullopt;
  }
}

QSize fitRoom(const QAbstractScrollArea& view, ZoomFit fit, QSize margins) {
  QSize room = view.maximumViewportSize() - margins;
  // A sheet as wide as the view is taller than it: leave room for the vertical bar.
  if (fit == ZoomFit::Width) room.rwidth() -= view.verticalScrollBar()->sizeHint().width();
  return room;
}

}  // namespace keldoc
