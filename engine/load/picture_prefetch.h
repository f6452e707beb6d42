#pragma once

#include <QByteArray>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "embedded_picture.h"
#include "xml_node.h"

namespace keldoc {

// Checks a document's pictures on worker threads while the loading thread
// reads on. It takes the leading pictures whose text reads; the first one
// whose text does not, and every one after it, are left to the loading
// thread. The loading thread takes each result, or error, in document order.
class PicturePrefetch {
 public:
  PicturePrefetch() = default;
  // Pictures not yet started are dropped; the ones being decoded are waited for.
  ~PicturePrefetch();
  PicturePrefetch(const PicturePrefetch&) = delete;
  PicturePrefetch& operator=(const PicturePrefetch&) = delete;

  // Offers the document's next jpeg element, in document order; what it
  // needs is copied. Returns its index.
  std::size_t offer(const XmlNode& picture);
  // Whether the index-th picture can be taken without waiting.
  bool ready(std::size_t index);
  // The index-th picture once checked, or nothing when it is left to the
  // loading thread. Each picture can be taken once.
  std::optional<CheckedPicture> take(std::size_t index);
  // How many pictures are checked at the same time, at most.
  static std::size_t maxWorkers();

 private:
  struct Job {
    QByteArray jpeg;
    CheckedPicture result;
    bool done = false;
  };

  void work();
  void stop();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;     // one per queued picture; only ever appended to
  std::size_t offered_ = 0;  // pictures offered so far
  std::size_t started_ = 0;  // jobs_[0, started_) are taken by a worker
  bool qualifying_ = true;   // no picture has been left to the loading thread yet
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace keldoc
