#pragma once

#include <QColor>
#include <QPalette>
#include <QRgb>
#include <array>

#include "kel_style.h"

namespace keldoc {

// What a colour paints with: clDefault is black for pens and text and white
// for brushes.
enum class ColorUse { Foreground, Background };

// The desktop's system colours by index (clSystemColor + index), handed to the surfaces
// rather than read from the running application.
class SystemColors {
 public:
  // Windows' classic defaults, as a desktop without a palette shows them.
  SystemColors();
  // The palette's colour where Qt has a role that plays the same part, the classic default
  // where it has none (desktop, window captions and borders).
  explicit SystemColors(const QPalette& palette);

  // The colour of an index; black for an unknown one.
  QRgb color(int index) const;

 private:
  std::array<QRgb, 31> colors_;
};

// The Qt colour of a TColor. clNone gives an invalid colour: paint nothing.
QColor toQColor(TColor color, ColorUse use, const SystemColors& system);

}  // namespace keldoc
