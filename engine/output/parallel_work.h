#pragma once

#include <functional>

class QThreadPool;

namespace keldoc {

// Runs work(item, worker) for every item in [0, count) on at most `workers` threads: the calling
// thread and up to workers - 1 helpers that `pool` runs as its threads come free. Each item runs
// once; worker is the index, below `workers`, of the thread running it, the calling thread's
// being 0. done(item) runs on the calling thread for each item once it and every item before it
// have finished, so in item order. An item starts only while fewer than twice `workers` items
// wait to be done, which bounds what finished items hold before done() takes it. The calling
// thread takes items itself and never waits for a helper the pool has not started, so work may
// itself call runInParallel on the same pool, as pages do for their bands. When an item throws,
// the items not yet started are skipped, done() is not called again, and the exception of the
// earliest item that failed is rethrown once every thread has stopped.
void runInParallel(QThreadPool& pool, int count, int workers,
                   const std::function<void(int item, int worker)>& work,
                   const std::function<void(int item)>& done);

}  // namespace keldoc
