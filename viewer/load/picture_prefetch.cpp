/*
 * Decodes a document's leading pictures on worker threads while the caller does other work, and
 * hands out the results by index. The constructor starts the workers, then queues pictures in
 * order up to the first that cannot be read, has no size or exceeds the pixels left. From that one
 * on take() gives nothing and the caller decodes for itself. One mutex guards the jobs and
 * counters, and one condition variable announces their changes.
 */
#include "picture_prefetch.h"

#include <QSize>
#include <algorithm>

#include "base64.h"
#include "error.h"
#include "jpeg_decoder.h"

namespace keldoc {

PicturePrefetch::PicturePrefetch(const std::vector<XmlNode>& pictures, qint64 maxPixels)
    : jobs_(pictures.size()) {
  if (pictures.empty()) return;
  // The core count may be reported as 0, hence at least one thread; 3 pictures on 16 cores get 3.
  const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1,
                                                      std::min<std::size_t>(pictures.size(), 8));
  try {
    // Workers start on the first picture while the next ones are still being read.
    for (std::size_t i = 0; i < threads; ++i) workers_.emplace_back(&PicturePrefetch::work, this);
    queueLeadingPictures(pictures, maxPixels);
  } catch (...) {
    // The destructor does not run when a constructor throws, and destroying a thread not yet
    // joined ends the program.
    stop();
    throw;
  }
}

PicturePrefetch::~PicturePrefetch() { stop(); }

void PicturePrefetch::queueLeadingPictures(const std::vector<XmlNode>& pictures, qint64 maxPixels) {
  qint64 pixelsLeft = maxPixels;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    QByteArrayView text;
    try {
      text = pictures[i].textUtf8();
    } catch (const Error&) {
      // The error is dropped here; it comes up again when the caller reads this element in its
      // turn.
      break;
    }
    QByteArray jpeg = decodeBase64Lenient(text);
    const QSize size = jpegPixelSize(jpeg);
    const qint64 pixels = qint64(size.width()) * size.height();
    // With 100 pixels left, a picture of 60 is queued and one of 50 then ends the queue, as only
    // 40 remain.
    if (size.isEmpty() || pixels > pixelsLeft) break;
    const std::lock_guard lock(mutex_);
    jobs_[i].jpeg = std::move(jpeg);
    jobs_[i].maxPixels = pixelsLeft;
    queued_ = i + 1;
    pixelsLeft -= pixels;
    changed_.notify_all();
  }
  const std::lock_guard lock(mutex_);
  queueComplete_ = true;
  changed_.notify_all();
}

void PicturePrefetch::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || started_ < queued_ || queueComplete_; });
    // With nothing left to start, the wait can only have ended because the queue is complete.
    if (stopping_ || started_ == queued_) return;
    Job& job = jobs_[started_++];
    const QByteArray jpeg = std::move(job.jpeg);
    const qint64 maxPixels = job.maxPixels;
    // Decoding runs unlocked so that workers overlap; the job reference stays valid because jobs_
    // is not resized.
    lock.unlock();
    DecodedPicture result = decodeEmbeddedJpeg(jpeg, maxPixels);
    lock.lock();
    job.result = std::move(result);
    job.done = true;
    changed_.notify_all();
  }
}

std::optional<DecodedPicture> PicturePrefetch::take(std::size_t index) {
  std::unique_lock lock(mutex_);
  // Queuing ended in the constructor, so this bound is final.
  if (index >= queued_) return std::nullopt;
  Job& job = jobs_[index];
  changed_.wait(lock, [&] { return job.done; });
  // The picture is moved out, so an index is to be taken once.
  return std::move(job.result);
}

void PicturePrefetch::stop() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the lock, so a worker about to wait cannot miss it. A picture being decoded is
    // finished first, and those not started are dropped.
    stopping_ = true;
    changed_.notify_all();
  }
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

}  // namespace keldoc
