#include "picture_prefetch.h"

#include <algorithm>

#include "base64.h"
#include "error.h"

namespace keldoc {

PicturePrefetch::~PicturePrefetch() { stop(); }

std::size_t PicturePrefetch::maxWorkers() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

std::size_t PicturePrefetch::offer(const XmlNode& picture) {
  const std::size_t index = offered_++;
  if (!qualifying_) return index;
  QByteArrayView text;
  try {
    text = picture.textUtf8();
  } catch (const Error&) {
    qualifying_ = false;
    return index;
  }
  QByteArray jpeg = decodeBase64Lenient(text);
  {
    const std::lock_guard lock(mutex_);
    jobs_.emplace_back().jpeg = std::move(jpeg);
    changed_.notify_all();
  }
  // Workers start on the first picture while the next ones are still being read.
  if (workers_.size() < std::min(jobs_.size(), maxWorkers())) {
    try {
      workers_.emplace_back(&PicturePrefetch::work, this);
    } catch (...) {
      stop();
      throw;
    }
  }
  return index;
}

void PicturePrefetch::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || started_ < jobs_.size(); });
    if (stopping_) return;
    Job& job = jobs_[started_++];
    QByteArray jpeg = std::move(job.jpeg);
    lock.unlock();
    CheckedPicture result = checkEmbeddedJpeg(std::move(jpeg));
    lock.lock();
    job.result = std::move(result);
    job.done = true;
    changed_.notify_all();
  }
}

bool PicturePrefetch::ready(std::size_t index) {
  const std::lock_guard lock(mutex_);
  return index >= jobs_.size() || jobs_[index].done;
}

std::optional<CheckedPicture> PicturePrefetch::take(std::size_t index) {
  std::unique_lock lock(mutex_);
  if (index >= jobs_.size()) return std::nullopt;
  Job& job = jobs_[index];
  changed_.wait(lock, [&] { return job.done; });
  return std::move(job.result);
}

void PicturePrefetch::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
  }
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

}  // namespace keldoc
