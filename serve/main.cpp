#include <signal.h>

#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <thread>

#include "error.h"
#include "file_name.h"
#include "http_service.h"
#include "serve_options.h"
#include "worker_main.h"

namespace {

// SIGINT and SIGTERM stop the front once the requests in hand are answered: the signals are
// blocked in every thread and taken by one that waits for them.
sigset_t stopSignals() {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  return stops;
}

int serve(const keldoc::ServeOptions& options, const QString& program) {
  // Qt keeps sockets and caches in XDG_RUNTIME_DIR and warns in every worker without one, as
  // under a service manager or root: the workers share a private one for the front's life.
  std::optional<QTemporaryDir> runtimeDir;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    runtimeDir.emplace();
    if (runtimeDir->isValid())
      qputenv("XDG_RUNTIME_DIR", keldoc::encodeFileName(runtimeDir->path()));
  }
  const sigset_t stops = stopSignals();
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  keldoc::HttpService service(options, program);
  std::thread waiter([&] {
    int received = 0;
    sigwait(&stops, &received);
    service.stop();
  });
  try {
    service.run();
  } catch (...) {
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    throw;
  }
  pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A client that goes away is a failed write, not the end of the program.
  signal(SIGPIPE, SIG_IGN);
  try {
    const std::optional<keldoc::ServeOptions> options = keldoc::parseServeOptions(
        QStringList{QStringLiteral("keldoc-serve")} + keldoc::decodedArguments(argc, argv));
    if (!options) return 0;
    if (options->workerChannel)
      return keldoc::runWorker(*options->workerChannel, options->workerMemoryMb);
    // The workers run this very file, whatever name started it.
    return serve(*options, keldoc::decodeFileName(QByteArray("/proc/self/exe")));
  } catch (const keldoc::ServeUsageError& e) {
    std::fprintf(stderr, "keldoc-serve: %s (see keldoc-serve --help)\n", qPrintable(e.reason));
    return 64;
  } catch (const keldoc::Error& e) {
    std::fprintf(stderr, "keldoc-serve: %s\n", qPrintable(e.message()));
    return 1;
  }
}
