#pragma once

#include <QString>

#include "kel_style.h"

namespace keldoc {

// Colour text of a document as a colour value. Blanks and control characters
// around the text are ignored; then a colour name (any case, no "cl" prefix),
// six characters RRGGBB, or seven characters of which the first is ignored;
// anything else is black. Six or seven characters that are not hexadecimal
// digits where the digits belong throw keldoc::Error naming the text.
TColor TextToColor(const QString& text);

}  // namespace keldoc
