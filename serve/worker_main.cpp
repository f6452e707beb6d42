#include "worker_main.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cerrno>
#include <cstdio>
#include <thread>

#include "error.h"
#include "font_substitutions.h"
#include "frame_channel.h"
#include "job_runner.h"

namespace keldoc {
namespace {

// AddressSanitizer reserves terabytes of address space up front, so a cap on it would stop
// every sanitizer build; there the cap is not applied.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceCapWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceCapWorks = false;
#else
constexpr bool kAddressSpaceCapWorks = true;
#endif
#else
constexpr bool kAddressSpaceCapWorks = true;
#endif

void capMemory(int memoryMb) {
  if (memoryMb <= 0 || !kAddressSpaceCapWorks) return;
  const rlim_t bytes = rlim_t(memoryMb) << 20;
  const rlimit limit{bytes, bytes};
  if (::setrlimit(RLIMIT_AS, &limit) != 0) std::perror("keldoc-serve worker: setrlimit");
}

// Runs the job on a thread of its own while this one watches the channel for a stop, and
// returns the job's reply; nullopt when the front closed the channel meanwhile.
std::optional<WorkerReply> carryOut(int channel, const WorkerJob& job) {
  int done[2];
  if (::pipe2(done, O_CLOEXEC) != 0) throw Error(QStringLiteral("worker: no pipe"));
  CancelFlag stop;
  WorkerReply reply;
  std::thread runner([&] {
    reply = runJob(job, stop);
    const char byte = 1;
    while (::write(done[1], &byte, 1) < 0 && errno == EINTR) {
    }
  });
  bool frontGone = false;
  for (;;) {
    pollfd watched[2] = {{done[0], POLLIN, 0}, {channel, POLLIN, 0}};
    // Once the channel has ended, only the job's end is waited for.
    const int n = ::poll(watched, frontGone || stop.cancelled() ? 1 : 2, -1);
    if (n < 0 && errno == EINTR) continue;
    if (watched[0].revents != 0) break;
    if (watched[1].revents != 0) {
      const std::optional<QByteArray> frame = receiveFrame(channel);
      if (!frame) frontGone = true;
      stop.cancel();
    }
  }
  runner.join();
  ::close(done[0]);
  ::close(done[1]);
  if (frontGone) return std::nullopt;
  return reply;
}

}  // namespace

int runWorker(int channel, int memoryMb) {
  capMemory(memoryMb);
  // Fonts need a platform; a worker has no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "keldoc-serve-worker";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  installFontSubstitutions();
  try {
    while (const std::optional<QByteArray> frame = receiveFrame(channel)) {
      if (frame->isEmpty()) continue;  // a stop for a job that has already ended
      const std::optional<WorkerReply> reply = carryOut(channel, WorkerJob::decode(*frame));
      if (!reply) break;
      sendFrame(channel, reply->encode());
    }
  } catch (const Error& e) {
    std::fprintf(stderr, "keldoc-serve worker: %s\n", qPrintable(e.message()));
    return 1;
  }
  return 0;
}

}  // namespace keldoc
