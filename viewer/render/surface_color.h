#pragma once

#include <QColor>
#include <QRgb>

#include "kel_style.h"

namespace keldoc {

// What a colour paints with: clDefault is black for pens and text and white
// for brushes.
enum class ColorUse { Foreground, Background };

// The Qt colour of a TColor. System colours (clSystemColor + index) take the
// matching role of the application palette, or Windows' classic defaults
// when no QGuiApplication exists. clNone gives an invalid colour: paint nothing.
QColor toQColor(TColor color, ColorUse use);

// Windows' classic default for a system colour index; black for an unknown one.
QRgb classicSystemColor(int index);

}  // namespace keldoc
