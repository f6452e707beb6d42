#include "task_group.h"

namespace keldoc {

void TaskGroup::start(std::function<void()> task, int priority) {
  {
    const std::lock_guard lock(mutex_);
    ++unfinished_;
  }
  pool_.start(
      [this, task = std::move(task)] {
        // Counted as finished even when the task throws, which would end the program anyway.
        struct Finish {
          TaskGroup& group;
          ~Finish() {
            const std::lock_guard lock(group.mutex_);
            --group.unfinished_;
            group.finished_.notify_all();
          }
        } finish{*this};
        task();
      },
      priority);
}

void TaskGroup::waitForDone() {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return unfinished_ == 0; });
}

}  // namespace keldoc
