/*
 * Gathers the service's counts and writes them out in the Prometheus text format. Request counts
 * and latencies change together under the mutex, while restarts and cache lookups are separate
 * atomics that text only loads. Queue depth and worker numbers are not kept here but come as
 * arguments to text.
 */
#include "metrics.h"

namespace keldoc {

// The first request with a given route and status creates its counter at zero, so a pair shows up
// in the text only once it has been counted.
void Metrics::countRequest(const QString& route, int status) {
  std::lock_guard lock(mutex_);
  ++requests_[{route, status}];
}

// Buckets are cumulative, as Prometheus expects: 0.03 seconds adds one to the 0.05 bucket and to
// each larger one. A request of 40 seconds fits no bucket and shows only in the count and the sum.
void Metrics::observeLatency(double seconds) {
  std::lock_guard lock(mutex_);
  for (size_t n = 0; n < kBuckets.size(); ++n)
    if (seconds <= kBuckets[n]) ++latencyBuckets_[n];
  ++latencyCount_;
  latencySum_ += seconds;
}

QByteArray Metrics::text(int queueDepth, int workers, int busyWorkers) const {
  QByteArray out;
  const auto line = [&](const QByteArray& text) { out += text + '\n'; };
  // Held to the end, so that the buckets, sum and count describe the same set of requests.
  std::lock_guard lock(mutex_);
  line("# HELP keldoc_requests_total Requests answered, by route and status.");
  line("# TYPE keldoc_requests_total counter");
  for (const auto& [key, count] : requests_)
    line("keldoc_requests_total{route=\"" + key.first.toUtf8() + "\",status=\"" +
         QByteArray::number(key.second) + "\"} " + QByteArray::number(count));
  line("# HELP keldoc_request_seconds Time from a request's arrival to its answer.");
  line("# TYPE keldoc_request_seconds histogram");
  for (size_t n = 0; n < kBuckets.size(); ++n)
    line("keldoc_request_seconds_bucket{le=\"" + QByteArray::number(kBuckets[n]) + "\"} " +
         QByteArray::number(latencyBuckets_[n]));
  // The +Inf bucket has to equal the total count, so it is written from latencyCount_ and not
  // stored.
  line("keldoc_request_seconds_bucket{le=\"+Inf\"} " + QByteArray::number(latencyCount_));
  // Twelve digits, because the default six would round a large sum: 1234567.8 would be written as
  // 1.23457e+06 and small additions would not show.
  line("keldoc_request_seconds_sum " + QByteArray::number(latencySum_, 'g', 12));
  line("keldoc_request_seconds_count " + QByteArray::number(latencyCount_));
  line("# HELP keldoc_queue_depth Requests waiting for a worker.");
  line("# TYPE keldoc_queue_depth gauge");
  line("keldoc_queue_depth " + QByteArray::number(queueDepth));
  line("# HELP keldoc_workers Worker processes.");
  line("# TYPE keldoc_workers gauge");
  line("keldoc_workers " + QByteArray::number(workers));
  line("# HELP keldoc_workers_busy Worker processes doing a job.");
  line("# TYPE keldoc_workers_busy gauge");
  line("keldoc_workers_busy " + QByteArray::number(busyWorkers));
  line(
      "# HELP keldoc_worker_restarts_total Workers replaced after a crash, a deadline, memory "
      "or their share of jobs.");
  line("# TYPE keldoc_worker_restarts_total counter");
  line("keldoc_worker_restarts_total " + QByteArray::number(workerRestarts_.load()));
  line("# HELP keldoc_cache_lookups_total Rendered outputs looked up, found or not.");
  line("# TYPE keldoc_cache_lookups_total counter");
  line("keldoc_cache_lookups_total{result=\"hit\"} " + QByteArray::number(cacheHits_.load()));
  line("keldoc_cache_lookups_total{result=\"miss\"} " + QByteArray::number(cacheMisses_.load()));
  return out;
}

}  // namespace keldoc
