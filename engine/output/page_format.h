#pragma once

namespace keldoc {

// The file formats a page can be written in.
enum class PageFormat { Png, Pnm, Jpeg, Pdf };

}  // namespace keldoc
