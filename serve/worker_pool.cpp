#include "worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "error.h"
#include "file_name.h"
#include "frame_channel.h"
#include "metrics.h"
#include "system_error.h"

extern char** environ;

namespace keldoc {
namespace {

// The descriptor a worker finds its channel on.
constexpr int kWorkerChannel = 3;

using Clock = std::chrono::steady_clock;

// Waits until fd is readable or closed, at most until `until`; false when the time ran out.
bool waitReadable(int fd, Clock::time_point until) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    pollfd watched{fd, POLLIN, 0};
    const int n = ::poll(&watched, 1, int(std::max<qint64>(0, left.count())));
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

}  // namespace

WorkerPool::WorkerPool(WorkerPoolSettings settings, Metrics& metrics)
    : settings_(std::move(settings)), metrics_(metrics) {
  for (int n = 0; n < settings_.workers; ++n) idle_.push_back(spawn());
  workers_ = settings_.workers;
}

WorkerPool::~WorkerPool() {
  // Every job has ended: a worker whose channel closes exits.
  for (Worker& worker : idle_) retire(worker, false);
}

int WorkerPool::waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

int WorkerPool::workers() const {
  std::lock_guard lock(mutex_);
  return workers_;
}

int WorkerPool::busy() const {
  std::lock_guard lock(mutex_);
  return workers_ - int(idle_.size());
}

WorkerPool::Worker WorkerPool::spawn() const {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    throw Error(
        QStringLiteral("cannot start a worker: socketpair: %1").arg(systemErrorText(errno)));
  // dup2 onto itself would keep close-on-exec: move the worker's end off the number first.
  if (ends[1] == kWorkerChannel) {
    const int moved = ::fcntl(ends[1], F_DUPFD_CLOEXEC, kWorkerChannel + 1);
    ::close(ends[1]);
    ends[1] = moved;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], kWorkerChannel);
  // The HTTP library opens its listening and client sockets without close-on-exec: a worker
  // that kept them would hold the port after the front is gone, and hold clients' connections
  // open after the front has closed them.
  posix_spawn_file_actions_addclosefrom_np(&actions, kWorkerChannel + 1);
  // The front blocks its stop signals for the thread that waits for them; a worker takes the
  // default actions.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  const QByteArray program = encodeFileName(settings_.program);
  const QByteArray channel = QByteArray::number(kWorkerChannel);
  const QByteArray memory = QByteArray::number(settings_.memoryMb);
  const char* argv[] = {program.constData(),  "--worker-channel", channel.constData(),
                        "--worker-memory-mb", memory.constData(), nullptr};
  pid_t pid = -1;
  const int failed = ::posix_spawn(&pid, program.constData(), &actions, &attributes,
                                   const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(ends[1]);
  if (failed != 0) {
    ::close(ends[0]);
    throw Error(QStringLiteral("cannot start a worker %1: %2")
                    .arg(shownFileName(settings_.program), systemErrorText(failed)));
  }
  return {pid, ends[0], 0};
}

void WorkerPool::retire(Worker& worker, bool kill) {
  if (kill) ::kill(worker.pid, SIGKILL);
  ::close(worker.channel);
  int status = 0;
  while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
    std::fprintf(stderr, "keldoc-serve: worker %d ended by signal %d\n", int(worker.pid),
                 WTERMSIG(status));
  worker = {};
}

void WorkerPool::replace(Worker& worker, bool kill) {
  retire(worker, kill);
  metrics_.countWorkerRestart();
  try {
    worker = spawn();
  } catch (const Error& e) {
    std::fprintf(stderr, "keldoc-serve: %s\n", qPrintable(e.message()));
  }
}

JobOutcome WorkerPool::exchange(Worker& worker, const WorkerJob& job, Clock::time_point deadline,
                                bool& replace) {
  try {
    sendFrame(worker.channel, job.encode());
    ++worker.jobs;
    if (waitReadable(worker.channel, deadline)) {
      const std::optional<QByteArray> frame = receiveFrame(worker.channel);
      if (!frame) {
        replace = true;
        return {JobEnd::WorkerLost, {}};
      }
      const WorkerReply reply = WorkerReply::decode(*frame);
      replace = reply.failure == JobFailure::Memory || worker.jobs >= settings_.jobsPerWorker;
      return {reply.failure ? JobEnd::Failed : JobEnd::Done, reply};
    }
    // The deadline passed: the job is stopped between objects, and the worker killed when it
    // does not stop within the grace.
    sendFrame(worker.channel, {});
    if (waitReadable(worker.channel, Clock::now() + settings_.stopGrace) &&
        receiveFrame(worker.channel)) {
      replace = worker.jobs >= settings_.jobsPerWorker;
      return {JobEnd::Deadline, {}};
    }
    replace = true;
    return {JobEnd::Deadline, {}};
  } catch (const Error& e) {
    // A broken channel: the worker is gone or talks nonsense.
    std::fprintf(stderr, "keldoc-serve: %s\n", qPrintable(e.message()));
    replace = true;
    return {JobEnd::WorkerLost, {}};
  }
}

JobOutcome WorkerPool::run(const WorkerJob& job, Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  if (idle_.empty() && waiting_ >= settings_.queue) return {JobEnd::Busy, {}};
  ++waiting_;
  const bool free = freed_.wait_until(lock, deadline, [&] { return !idle_.empty(); });
  --waiting_;
  if (!free) return {JobEnd::Deadline, {}};
  Worker worker = idle_.back();
  idle_.pop_back();
  lock.unlock();

  // A worker that died while idle (the system's memory killer, say) is replaced before it is
  // given the job, so that the job is not lost with it.
  if (waitReadable(worker.channel, Clock::now())) replace(worker, true);
  JobOutcome outcome{JobEnd::WorkerLost, {}};
  bool renew = worker.pid < 0;
  if (!renew) {
    outcome = exchange(worker, job, deadline, renew);
    if (renew) replace(worker, true);
  }

  lock.lock();
  if (worker.pid < 0) {
    --workers_;  // none could be started in its place
  } else {
    idle_.push_back(worker);
    freed_.notify_one();
  }
  return outcome;
}

}  // namespace keldoc
