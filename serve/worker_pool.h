#pragma once

#include <sys/types.h>

#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "worker_job.h"

namespace keldoc {

class Metrics;

struct WorkerPoolSettings {
  QString program;  // this program, started with the hidden worker option
  int workers = 1;
  int memoryMb = 1024;
  int jobsPerWorker = 1000;
  int queue = 64;
  // How long a stopped job may take to stop before its worker is killed.
  std::chrono::milliseconds stopGrace{2000};
};

enum class JobEnd {
  Done,        // the target is complete
  Failed,      // the reply says why not
  Busy,        // every worker is taken and the queue is full: nothing was done
  Deadline,    // the deadline passed, waiting or working
  WorkerLost,  // the worker died during the job
};

struct JobOutcome {
  JobEnd end = JobEnd::Done;
  WorkerReply reply;  // for Failed
};

// Worker processes started ahead, each under the memory cap, each doing one job at a time.
// A job waits in a bounded queue for a free worker; a worker that dies, is killed at a deadline,
// runs out of memory or has done its share of jobs is replaced by a fresh one, so that a
// document that breaks a worker costs only its own request.
class WorkerPool {
 public:
  WorkerPool(WorkerPoolSettings settings, Metrics& metrics);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  JobOutcome run(const WorkerJob& job, std::chrono::steady_clock::time_point deadline);

  int waiting() const;
  int workers() const;  // alive or being replaced
  int busy() const;     // doing a job

 private:
  struct Worker {
    pid_t pid = -1;
    int channel = -1;
    int jobs = 0;
  };
  Worker spawn() const;
  // Ends the worker (killing it when `kill`) and waits for its exit.
  static void retire(Worker& worker, bool kill);
  // Sends the job and waits for the reply until the deadline, then stops the job. Sets
  // `replace` when the worker cannot take another job.
  JobOutcome exchange(Worker& worker, const WorkerJob& job,
                      std::chrono::steady_clock::time_point deadline, bool& replace);
  // Puts a fresh worker in the place of one that ended; the pool shrinks when none starts.
  void replace(Worker& worker, bool kill);

  const WorkerPoolSettings settings_;
  Metrics& metrics_;
  mutable std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<Worker> idle_;
  int waiting_ = 0;
  int workers_ = 0;
};

}  // namespace keldoc
