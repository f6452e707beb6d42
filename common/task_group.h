#pragma once

#include <QThreadPool>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace keldoc {

// One owner's tasks on a pool the whole program shares: the owner waits for its own tasks,
// never for the others' that the pool runs.
class TaskGroup {
 public:
  explicit TaskGroup(QThreadPool& pool) : pool_(pool) {}
  // Waits for the tasks still queued or running.
  ~TaskGroup() { waitForDone(); }
  TaskGroup(const TaskGroup&) = delete;
  TaskGroup& operator=(const TaskGroup&) = delete;

  // Queues task at the pool's priority `priority` (higher first).
  void start(std::function<void()> task, int priority = 0);
  // Returns once every task started here has run. Never called from a task of the pool, which
  // could wait for a thread it holds itself.
  void waitForDone();

 private:
  QThreadPool& pool_;
  std::mutex mutex_;
  std::condition_variable finished_;
  int unfinished_ = 0;  // guarded by mutex_
};

}  // namespace keldoc
