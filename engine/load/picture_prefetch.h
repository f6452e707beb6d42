#pragma once

#include <QByteArray>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "embedded_picture.h"
#include "xml_node.h"

class QRunnable;
class QThreadPool;

namespace keldoc {

// Checks a document's pictures on a pool's threads while the loading thread
// reads on. It takes the leading pictures whose text reads; the first one
// whose text does not, and every one after it, are left to the loading
// thread. The loading thread takes each result, or error, in document order,
// checking itself a picture no pool thread has started: a load running on a
// thread of the same pool never waits for a thread that is not coming.
class PicturePrefetch {
 public:
  explicit PicturePrefetch(QThreadPool& pool);
  // Pictures not yet started are dropped; the ones being decoded are waited for.
  ~PicturePrefetch();
  PicturePrefetch(const PicturePrefetch&) = delete;
  PicturePrefetch& operator=(const PicturePrefetch&) = delete;

  // Offers the document's next jpeg element, in document order; what it
  // needs is copied. Returns its index.
  std::size_t offer(const XmlNode& picture);
  // Offers the JPEG bytes of a picture; returns its index.
  std::size_t offer(QByteArray jpeg);
  // Whether the index-th picture can be taken without waiting or checking it.
  bool ready(std::size_t index);
  // The index-th picture once checked, or nothing when it is left to the
  // loading thread. Each picture can be taken once.
  std::optional<CheckedPicture> take(std::size_t index);
  // How many pictures are checked at the same time, at most.
  std::size_t workers() const { return maxHelpers_; }

 private:
  enum class State { Waiting, Checking, Done };
  struct Job {
    QByteArray jpeg;
    CheckedPicture result;
    State state = State::Waiting;
  };

  // A helper the pool runs, or has queued to run, when busy.
  struct Helper {
    std::unique_ptr<QRunnable> runnable;
    bool busy = false;
  };

  // Helper `helper`'s part on a pool thread: checks waiting pictures in order until none is
  // left.
  void help(std::size_t helper);
  // Checks `job` with the lock released.
  void check(Job& job, std::unique_lock<std::mutex>& lock);
  void stop();

  QThreadPool& pool_;
  const std::size_t maxHelpers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;     // one per queued picture; only ever appended to
  std::size_t offered_ = 0;  // pictures offered so far
  std::size_t started_ = 0;  // jobs_[0, started_) are checked or being checked, or taken back
  bool qualifying_ = true;   // no picture has been left to the loading thread yet
  bool stopping_ = false;
  std::vector<Helper> helpers_;  // at most maxHelpers_, reused once they are idle
};

}  // namespace keldoc
