#include "parallel_work.h"

#include <QRunnable>
#include <QThreadPool>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace keldoc {
namespace {

// The items of one call and where they stand, shared by the calling thread and its helpers.
class ItemQueue {
 public:
  ItemQueue(int count, int workers, const std::function<void(int, int)>& work)
      : count_(count), lead_(2 * workers), work_(work), finished_(size_t(count), false) {}

  // A helper's life: it takes items until none may start, then says it has stopped.
  void help(int worker) {
    std::unique_lock lock(mutex_);
    while (next_ < count_) {
      if (next_ < delivered_ + lead_) {
        runItem(lock, worker);
      } else {
        changed_.wait(lock);
      }
    }
    ++stoppedHelpers_;
    changed_.notify_all();
  }

  // The calling thread's part: done() for each item in order, taking items itself while the
  // next one to be done is not finished. Returns once every item is done or one failed.
  void lead(const std::function<void(int)>& done) {
    std::unique_lock lock(mutex_);
    while (!failure_ && delivered_ < count_) {
      if (finished_[size_t(delivered_)]) {
        const int item = delivered_;
        lock.unlock();
        std::exception_ptr error;
        try {
          done(item);
        } catch (...) {
          error = std::current_exception();
        }
        lock.lock();
        ++delivered_;
        // Items after this one may have failed too, but this one failed first.
        if (error) fail(item, error);
        changed_.notify_all();
      } else if (next_ < count_ && next_ < delivered_ + lead_) {
        runItem(lock, 0);
      } else {
        changed_.wait(lock);
      }
    }
    next_ = count_;
    changed_.notify_all();
  }

  // Waits for the helpers the pool started, `started` of them, to stop.
  void waitForHelpers(int started) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stoppedHelpers_ == started; });
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  // Runs the next item with the lock released.
  void runItem(std::unique_lock<std::mutex>& lock, int worker) {
    const int item = next_++;
    lock.unlock();
    std::exception_ptr error;
    try {
      work_(item, worker);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    // Every item before a failed one has started, so the earliest failure does not depend on
    // timing.
    if (error) fail(item, error);
    finished_[size_t(item)] = true;
    changed_.notify_all();
  }

  void fail(int item, std::exception_ptr error) {
    next_ = count_;
    if (item < failedItem_) {
      failure_ = std::move(error);
      failedItem_ = item;
    }
  }

  const int count_;
  const int lead_;
  const std::function<void(int, int)>& work_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_: the next item to start, which items have finished, how many are done,
  // the helpers that have stopped and the earliest failure.
  int next_ = 0;
  std::vector<bool> finished_;
  int delivered_ = 0;
  int stoppedHelpers_ = 0;
  std::exception_ptr failure_;
  int failedItem_ = count_;
};

}  // namespace

void runInParallel(QThreadPool& pool, int count, int workers,
                   const std::function<void(int item, int worker)>& work,
                   const std::function<void(int item)>& done) {
  // The calling thread takes the items itself: what a thread keeps (Qt's font caches among it)
  // stays warm from one call to the next.
  workers = std::clamp(workers, 1, std::max(count, 1));
  ItemQueue queue(count, workers, work);
  std::vector<std::unique_ptr<QRunnable>> helpers;
  for (int worker = 1; worker < workers; ++worker) {
    helpers.emplace_back(QRunnable::create([&queue, worker] { queue.help(worker); }));
    helpers.back()->setAutoDelete(false);
    pool.start(helpers.back().get());
  }
  queue.lead(done);
  // Helpers still queued never run: the items are all taken.
  const auto notStarted = std::count_if(helpers.begin(), helpers.end(), [&](const auto& helper) {
    return pool.tryTake(helper.get());
  });
  queue.waitForHelpers(int(helpers.size() - size_t(notStarted)));
}

}  // namespace keldoc
