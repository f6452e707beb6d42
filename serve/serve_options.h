#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace keldoc {

// Everything keldoc-serve is told on its command line, every limit with its value.
struct ServeOptions {
  QString host = QStringLiteral("127.0.0.1");
  int port = 8080;

  int workers = 1;            // render processes started ahead
  int workerMemoryMb = 1024;  // each worker's address-space cap; 0 for none
  int deadlineSeconds = 30;   // per request, from admission to answer
  int workerJobs = 1000;      // jobs before a worker is replaced by a fresh one
  int queue = 64;             // requests that may wait for a worker beyond those rendering
  qint64 maxBodyBytes = qint64(256) << 20;
  std::vector<int> dpiList = {72, 96, 150, 200, 300};
  QByteArray urlKey;  // signs URLs asking for other resolutions; empty: none allowed

  QString store;  // a folder or redis://host:port
  QString cacheDir;
  qint64 cacheBytes = qint64(1024) << 20;
  QString documentsRoot;  // empty: no documents named by path
  QString webRoot;

  // The HTTP front's own limits, which the library would otherwise leave at its defaults.
  int httpThreads = 0;  // 0: workers + queue + a few for answers from the cache
  int keepAliveRequests = 100;
  int keepAliveSeconds = 5;
  int readTimeoutSeconds = 10;
  int writeTimeoutSeconds = 30;
  int listenBacklog = 511;

  // Set in the hidden worker mode: the descriptor of the worker's channel to the front.
  std::optional<int> workerChannel;
};

// Thrown for a command line that cannot be carried out, with the reason.
struct ServeUsageError {
  QString reason;
};

// Parses the program's arguments (argv[0] included). Returns nullopt when help or the version
// was printed. Throws ServeUsageError.
std::optional<ServeOptions> parseServeOptions(const QStringList& arguments);

}  // namespace keldoc
