#include "picture_prefetch.h"

#include <QRunnable>
#include <QThreadPool>
#include <algorithm>

#include "base64.h"
#include "error.h"

namespace keldoc {

PicturePrefetch::PicturePrefetch(QThreadPool& pool)
    : pool_(pool), maxHelpers_(std::size_t(std::max(1, pool.maxThreadCount()))) {}

PicturePrefetch::~PicturePrefetch() { stop(); }

std::size_t PicturePrefetch::offer(const XmlNode& picture) {
  if (!qualifying_) return offered_++;
  QByteArrayView text;
  try {
    text = picture.textUtf8();
  } catch (const Error&) {
    qualifying_ = false;
    return offered_++;
  }
  return offer(decodeBase64Lenient(text));
}

std::size_t PicturePrefetch::offer(QByteArray jpeg) {
  const std::size_t index = offered_++;
  const std::lock_guard lock(mutex_);
  jobs_.emplace_back().jpeg = std::move(jpeg);
  // A helper starts on the first picture while the next ones are still being read, and one
  // more for each picture waiting, up to the pool's threads.
  const std::size_t waiting = jobs_.size() - started_;
  const auto busy = std::size_t(
      std::count_if(helpers_.begin(), helpers_.end(), [](const Helper& h) { return h.busy; }));
  if (busy >= std::min(waiting, maxHelpers_)) return index;
  auto idle =
      std::find_if(helpers_.begin(), helpers_.end(), [](const Helper& h) { return !h.busy; });
  if (idle == helpers_.end()) {
    const std::size_t helper = helpers_.size();
    helpers_.push_back(
        {std::unique_ptr<QRunnable>(QRunnable::create([this, helper] { help(helper); })), false});
    helpers_.back().runnable->setAutoDelete(false);
    idle = helpers_.end() - 1;
  }
  idle->busy = true;
  pool_.start(idle->runnable.get());
  return index;
}

void PicturePrefetch::help(std::size_t helper) {
  std::unique_lock lock(mutex_);
  while (!stopping_ && started_ < jobs_.size()) check(jobs_[started_++], lock);
  helpers_[helper].busy = false;
  changed_.notify_all();
}

void PicturePrefetch::check(Job& job, std::unique_lock<std::mutex>& lock) {
  job.state = State::Checking;
  QByteArray jpeg = std::move(job.jpeg);
  lock.unlock();
  CheckedPicture result = checkEmbeddedJpeg(std::move(jpeg));
  lock.lock();
  job.result = std::move(result);
  job.state = State::Done;
  changed_.notify_all();
}

bool PicturePrefetch::ready(std::size_t index) {
  const std::lock_guard lock(mutex_);
  return index >= jobs_.size() || jobs_[index].state == State::Done;
}

std::optional<CheckedPicture> PicturePrefetch::take(std::size_t index) {
  std::unique_lock lock(mutex_);
  if (index >= jobs_.size()) return std::nullopt;
  Job& job = jobs_[index];
  // Pictures are taken in order: every one before this has been taken, so no helper reaches
  // past it without starting it.
  if (job.state == State::Waiting && started_ == index) check(jobs_[started_++], lock);
  changed_.wait(lock, [&] { return job.state == State::Done; });
  return std::move(job.result);
}

void PicturePrefetch::stop() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  // A helper still queued never runs; the others finish the picture they check. The pool takes
  // no lock of ours, so it is asked with ours held.
  for (Helper& helper : helpers_)
    if (helper.busy && pool_.tryTake(helper.runnable.get())) helper.busy = false;
  changed_.wait(lock, [&] {
    return std::none_of(helpers_.begin(), helpers_.end(), [](const Helper& h) { return h.busy; });
  });
}

}  // namespace keldoc
