#include "parallel_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
        kCount, workers,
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
          30, 2,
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

}  // namespace
}  // namespace keldoc
