/*
 * Hands out item numbers to worker threads through one atomic counter, while the calling thread
 * sleeps until results come in and reports them.
 */
#include "parallel_work.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace keldoc {

void runInParallel(int count, int workers, const std::function<void(int item, int worker)>& work,
                   const std::function<void()>& done) {
  std::atomic<int> next{0};
  std::mutex mutex;
  std::condition_variable changed;
  // Guarded by mutex.
  int finished = 0;
  int running = workers;
  std::exception_ptr failure;
  int failedItem = count;

  const auto run = [&](int worker) {
    for (int item; (item = next.fetch_add(1)) < count;) {
      std::exception_ptr error;
      try {
        work(item, worker);
      } catch (...) {
        error = std::current_exception();
        // Later fetch_add calls now return count or more, so each worker stops after the item it
        // holds.
        next = count;
      }
      const std::lock_guard lock(mutex);
      // Every item before a failed one has started, so the earliest failure does not depend
      // on timing.
      if (error && item < failedItem) {
        failure = error;
        failedItem = item;
      }
      ++finished;
      changed.notify_one();
    }
    const std::lock_guard lock(mutex);
    --running;
    changed.notify_one();
  };

  // Declared after the state the workers use: if done() throws, the jthreads are joined before
  // that state goes.
  std::vector<std::jthread> threads;
  for (int worker = 0; worker < workers; ++worker) threads.emplace_back(run, worker);
  for (int reported = 0;;) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return finished > reported || running == 0; });
    const int newly = finished - reported;
    reported = finished;
    const bool failed = failure != nullptr;
    // Leaving takes a round with nothing new, so items finished just before the last worker
    // stopped are still reported.
    const bool over = running == 0 && newly == 0;
    // done() runs unlocked, so a slow callback does not hold up the workers.
    lock.unlock();
    if (!failed)
      for (int i = 0; i < newly; ++i) done();
    if (over) break;
  }
  threads.clear();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace keldoc
