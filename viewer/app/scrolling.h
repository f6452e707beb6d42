#pragma once

#include <QSize>
#include <optional>

#include "zoom_steps.h"

class QAbstractScrollArea;
class QKeyEvent;
class QScrollBar;

namespace keldoc {

// What both page views share about scrolling and fitting.

// Pixels that Up and Down move the view.
inline constexpr int kLineStep = 40;
// Pixels that one plain wheel event moves the view, whatever its delta.
inline constexpr int kWheelStep = 6;

// How far a key moves the view down (positive) or up: a screen for Page Down, Space, Page Up
// and Shift+Space, a line for Down and Up; none for other keys.
std::optional<int> scrollStep(const QKeyEvent& key, const QScrollBar& bar);

// The room a sheet has in the view when it fits: the view without its scroll bars, less
// `margins` around the sheet, and less the vertical bar when only the width fits.
QSize fitRoom(const QAbstractScrollArea& view, ZoomFit fit, QSize margins);

}  // namespace keldoc
