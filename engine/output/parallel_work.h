#pragma once

#include <functional>

namespace keldoc {

// Runs work(item, worker) for every item in [0, count) on `workers` threads
// (one worker being the calling thread), each item once; worker is the index,
// below `workers`, of the thread running it. done(item) runs on the calling thread for each item
// once it and every item before it have finished, so in item order. An item starts only while fewer
// than twice `workers` items wait to be done, which bounds what finished items hold before done()
// takes it. When an item throws, the items not yet started are skipped, done() is not called again,
// and the exception of the earliest item that failed is rethrown once every thread has stopped.
void runInParallel(int count, int workers, const std::function<void(int item, int worker)>& work,
                   const std::function<void(int item)>& done);

}  // namespace keldoc
