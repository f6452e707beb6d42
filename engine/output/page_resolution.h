#pragma once

namespace keldoc {

// How pages are drawn: the layout's pixels per inch, the fonts' and the zoom.
struct PageResolution {
  int dpi;
  int fontDpi;
  int zoom;
};

}  // namespace keldoc
