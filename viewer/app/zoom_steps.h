#pragma once

#include <QSize>
#include <functional>

namespace keldoc {

// The zoom of the view: a percentage the user chose, or a fit that follows the view's size.
enum class ZoomFit { None, Width, Page };

inline constexpr int kMinZoom = 25;
inline constexpr int kMaxZoom = 400;

// The next step of the usual zoom ladder above or below percent, within 25 to 400.
int zoomInStep(int percent);
int zoomOutStep(int percent);

// The zoom bar's position (0 to 4, 50 % to 150 %) nearest to percent.
int zoomBarPosition(int percent);

// The largest whole percentage, within 25 to 400, at which the sheet (its size in pixels at a
// percentage) fits `room` across (Width) or both across and down (Page).
int fitZoom(ZoomFit fit, const std::function<QSize(int percent)>& sheetAt, QSize room);

}  // namespace keldoc
