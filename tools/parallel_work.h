#pragma once

#include <functional>

namespace keldoc {

// Runs work(item, worker) for every item in [0, count) on `workers` threads,
// each item once; worker is the index, below `workers`, of the thread running
// it. done() runs on the calling thread after each item finishes. When an item
// throws, the items not yet started are skipped and the exception of the
// earliest item that failed is rethrown once every thread has stopped.
void runInParallel(int count, int workers, const std::function<void(int item, int worker)>& work,
                   const std::function<void()>& done);

}  // namespace keldoc
