#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <utility>

namespace keldoc {

// The service's counters, written as Prometheus text: requests by route and status, their
// latency, worker restarts and the rendered cache's hits and misses. Safe from any thread.
class Metrics {
 public:
  void countRequest(const QString& route, int status);
  void observeLatency(double seconds);
  void countWorkerRestart() { workerRestarts_.fetch_add(1, std::memory_order_relaxed); }
  void countCacheLookup(bool hit) {
    (hit ? cacheHits_ : cacheMisses_).fetch_add(1, std::memory_order_relaxed);
  }

  // The exposition text, with the gauges the caller reads at the time.
  QByteArray text(int queueDepth, int workers, int busyWorkers) const;

 private:
  // Upper bounds of the latency buckets, in seconds.
  static constexpr std::array<double, 12> kBuckets = {0.005, 0.01, 0.025, 0.05, 0.1, 0.25,
                                                      0.5,   1,    2.5,   5,    10,  30};
  mutable std::mutex mutex_;
  std::map<std::pair<QString, int>, quint64> requests_;
  std::array<quint64, kBuckets.size()> latencyBuckets_{};
  quint64 latencyCount_ = 0;
  double latencySum_ = 0;
  std::atomic<quint64> workerRestarts_ = 0;
  std::atomic<quint64> cacheHits_ = 0;
  std::atomic<quint64> cacheMisses_ = 0;
};

}  // namespace keldoc
