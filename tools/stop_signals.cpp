#include "stop_signals.h"

#include <atomic>
#include <csignal>

namespace keldoc {

namespace {

// A signal handler can reach nothing but statics: these hold the flag of the one live
// StopSignals and the signal it caught.
std::atomic<CancelFlag*> watchedFlag = nullptr;
std::atomic<int> caughtSignal = 0;

static_assert(std::atomic<CancelFlag*>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kStopSignals[] = {SIGINT, SIGTERM};

void stopRequested(int signal) {
  int none = 0;
  if (!caughtSignal.compare_exchange_strong(none, signal)) {
    // Asked twice: the user means it.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  if (CancelFlag* flag = watchedFlag.load()) flag->cancel();
}

}  // namespace

StopSignals::StopSignals(CancelFlag& flag) {
  caughtSignal = 0;
  watchedFlag = &flag;
  struct sigaction action = {};
  action.sa_handler = stopRequested;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes go on: the command looks at the flag between pages.
  action.sa_flags = SA_RESTART;
  for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

StopSignals::~StopSignals() {
  for (int signal : kStopSignals) std::signal(signal, SIG_DFL);
  watchedFlag = nullptr;
}

int StopSignals::received() const { return caughtSignal.load(); }

}  // namespace keldoc
