#include "parallel_work.h"

#include <gtest/gtest.h>

#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace keldoc {
namespace {

// Items that finish out of order: the later an item, the sooner it is done.
void finishLate(int item, int count) {
  std::this_thread::sleep_for(std::chrono::microseconds(500 * (count - item)));
}

TEST(ParallelWork, ItemsAreDoneInOrderWithFewWaiting) {
  constexpr int kCount = 40;
  for (const int workers : {1, 2, 3}) {
    SCOPED_TRACE(workers);
    std::atomic<int> started = 0;
    std::vector<int> done;
    runInParallel(
        *QThreadPool::globalInstance(), kCount, workers,
        [&](int item, int) {
          ++started;
          finishLate(item, kCount);
        },
        [&](int item) {
          done.push_back(item);
          // Items start at most twice the workers ahead of the one done.
          EXPECT_LE(started.load(), item + 1 + 2 * workers);
        });
    ASSERT_EQ(done.size(), size_t(kCount));
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(done[size_t(i)], i);
  }
}

TEST(ParallelWork, TheEarliestFailureStopsTheRest) {
  const struct {
    const char* name;
    int failingWork;
    int failingDone;
    const char* message;
    // Items done at most up to this one: before a failed item, those that finished first.
    int lastDone;
  } cases[] = {
      {"work", 5, -1, "work 5", 4},
      {"done", -1, 3, "done 3", 3},
      {"work after a failed done", 9, 3, "done 3", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int lastDone = -1;
    try {
      runInParallel(
          *QThreadPool::globalInstance(), 30, 2,
          [&](int item, int) {
            finishLate(item, 30);
            if (item == c.failingWork) throw std::runtime_error("work " + std::to_string(item));
          },
          [&](int item) {
            lastDone = item;
            if (item == c.failingDone) throw std::runtime_error("done " + std::to_string(item));
          });
      ADD_FAILURE() << "nothing failed";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_LE(lastDone, c.lastDone);
  }
}

// Pages whose bands run on the same pool as the pages: every pool thread may be waiting inside an
// outer item while inner items are still to run, and the callers take them themselves.
TEST(ParallelWork, WorkNestedOnASmallPoolFinishesOnItsThreadsAlone) {
  for (const int threads : {1, 2}) {
    SCOPED_TRACE(threads);
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    std::mutex mutex;
    std::set<std::thread::id> seen;
    std::vector<int> workersSeen(4, 0);
    std::atomic<int> innerItems = 0;
    std::vector<int> done;
    runInParallel(
        pool, 6, 4,
        [&](int, int worker) {
          runInParallel(
              pool, 5, 3,
              [&](int, int) {
                finishLate(0, 2);
                const std::lock_guard lock(mutex);
                seen.insert(std::this_thread::get_id());
                ++innerItems;
              },
              [](int) {});
          const std::lock_guard lock(mutex);
          ++workersSeen[size_t(worker)];
        },
        [&](int item) { done.push_back(item); });
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(innerItems, 30);
    // The calling thread and the pool's own: no thread started for the call.
    EXPECT_LE(seen.size(), size_t(threads + 1));
    EXPECT_GT(workersSeen[0], 0);
  }
}

}  // namespace
}  // namespace keldoc
