#pragma once

namespace keldoc {

// The resolution the screen page is drawn at: the screen's logical pixels per
// inch divided by 1.1226, rounded half to even (96 gives 86).
int screenResolution(int logicalPixelsPerInch);

}  // namespace keldoc
