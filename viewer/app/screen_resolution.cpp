/*
 * Scales the screen's pixel density down to the page's drawing resolution, so 120 becomes 106.9
 * and then 107.
 */
#include "screen_resolution.h"

#include <cmath>

namespace keldoc {

int screenResolution(int logicalPixelsPerInch) {
  return int(std::nearbyint(logicalPixelsPerInch / 1.1226));
}

}  // namespace keldoc
