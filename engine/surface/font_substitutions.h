#pragma once

namespace keldoc {

// Maps the Windows face names that documents use onto the installed
// metric-compatible fonts. Call once at start-up, before any font is resolved.
void installFontSubstitutions();

}  // namespace keldoc
