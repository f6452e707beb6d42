#pragma once

#include <vector>

class QThreadPool;

namespace keldoc {

class SystemColors;
class TKelBook;
struct PageResolution;
struct RegionalSettings;

// Decodes the pictures that `pages` of book draw into its picture cache, each at the size that
// drawing the page at `resolution` on a raster device takes, on `workers` threads of pool
// (the calling thread among them). Nothing is painted, and what limits cut is not reported:
// drawing the pages says it.
void warmPicturesInParallel(const TKelBook& book, const RegionalSettings& regional,
                            const SystemColors& colors, const std::vector<int>& pages,
                            const PageResolution& resolution, QThreadPool& pool, int workers);

}  // namespace keldoc
