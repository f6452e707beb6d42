/*
 * Moves a zoom along a ladder of steps, places it on the zoom bar and finds the percentage for a
 * fit. Stepping works from a percentage between two steps as well as from a step itself. Fitting
 * starts from a proportional estimate and corrects it with the sheet sizes the callback reports.
 */
#include "zoom_steps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace keldoc {
namespace {

// Must stay ascending for the binary searches.
constexpr std::array kLadder{25, 33, 50, 67, 75, 100, 125, 150, 200, 300, 400};

}  // namespace

int zoomInStep(int percent) {
  // Skips an equal step: both 100 and 110 go to 125.
  const auto next = std::upper_bound(kLadder.begin(), kLadder.end(), percent);
  return next == kLadder.end() ? kMaxZoom : *next;
}

int zoomOutStep(int percent) {
  // The step before the first one not below percent: 110 goes to 100, and 100 to 75.
  const auto next = std::lower_bound(kLadder.begin(), kLadder.end(), percent);
  return next == kLadder.begin() ? kMinZoom : *std::prev(next);
}

int zoomBarPosition(int percent) {
  return std::clamp(static_cast<int>(std::lround((percent - 50) / 25.0)), 0, 4);
}

int fitZoom(ZoomFit fit, const std::function<QSize(int percent)>& sheetAt, QSize room) {
  const auto fits = [&](int percent) {
    const QSize sheet = sheetAt(percent);
    return sheet.width() <= room.width() &&
           (fit != ZoomFit::Page || sheet.height() <= room.height());
  };
  // Sheet sizes are rounded, so the estimate from 100 % may be a step off either way.
  const QSize at100 = sheetAt(100);
  if (at100.isEmpty()) return 100;
  double estimate = 100.0 * room.width() / at100.width();
  if (fit == ZoomFit::Page) estimate = std::min(estimate, 100.0 * room.height() / at100.height());
  // When even the smallest zoom does not fit, that zoom is the result.
  int percent = std::clamp(static_cast<int>(estimate), kMinZoom, kMaxZoom);
  while (percent > kMinZoom && !fits(percent)) --percent;
  while (percent < kMaxZoom && fits(percent + 1)) ++percent;
  return percent;
}

}  // namespace keldoc
