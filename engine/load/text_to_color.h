#pragma once

#include <QLatin1StringView>
#include <QStringView>

#include "kel_style.h"

namespace keldoc {

// Colour text of a document as a colour value. Blanks and control characters
// around the text are ignored; then a colour name (any case, no "cl" prefix),
// six characters RRGGBB, or seven characters of which the first is ignored;
// anything else is black. Six or seven characters that are not hexadecimal
// digits where the digits belong throw keldoc::Error naming the text.
TColor TextToColor(QStringView text);
// The same for text known to be ASCII, read in place.
TColor TextToColor(QLatin1StringView text);

}  // namespace keldoc
