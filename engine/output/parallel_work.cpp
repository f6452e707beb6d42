#include "parallel_work.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace keldoc {

void runInParallel(int count, int workers, const std::function<void(int item, int worker)>& work,
                   const std::function<void(int item)>& done) {
  // One worker is the calling thread itself: what a thread keeps (Qt's font caches among it)
  // stays warm from one call to the next.
  if (workers <= 1) {
    for (int item = 0; item < count; ++item) {
      work(item, 0);
      done(item);
    }
    return;
  }
  const int lead = 2 * workers;
  std::mutex mutex;
  std::condition_variable changed;
  // Guarded by mutex: the next item to start, which items have finished, how many are done,
  // the threads still running and the earliest failure.
  int next = 0;
  std::vector<bool> finished(size_t(count), false);
  int delivered = 0;
  int running = workers;
  std::exception_ptr failure;
  int failedItem = count;

  const auto run = [&](int worker) {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return next >= count || next < delivered + lead; });
      if (next >= count) break;
      const int item = next++;
      lock.unlock();
      std::exception_ptr error;
      try {
        work(item, worker);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      // Every item before a failed one has started, so the earliest failure does not depend
      // on timing.
      if (error) {
        next = count;
        if (item < failedItem) {
          failure = error;
          failedItem = item;
        }
      }
      finished[size_t(item)] = true;
      changed.notify_all();
    }
    --running;
    changed.notify_all();
  };

  std::vector<std::jthread> threads;
  for (int worker = 0; worker < workers; ++worker) threads.emplace_back(run, worker);
  for (;;) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] {
      return running == 0 || (delivered < count && finished[size_t(delivered)] && !failure);
    });
    if (failure || delivered == count || !finished[size_t(delivered)]) break;
    const int item = delivered;
    lock.unlock();
    std::exception_ptr error;
    try {
      done(item);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    ++delivered;
    // Items after this one may have failed too, but this one failed first.
    if (error) {
      failure = error;
      next = count;
    }
    changed.notify_all();
  }
  threads.clear();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace keldoc
