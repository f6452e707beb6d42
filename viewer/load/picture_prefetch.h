#pragma once

#include <QByteArray>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "embedded_picture.h"
#include "xml_document.h"

namespace keldoc {

// Decodes a document's pictures on worker threads while the loading thread
// reads the pages. It takes the leading pictures whose headers read and whose
// pixels fit the document's allowance together, so that each is decoded with
// exactly the allowance the loading thread would have given it; the first
// picture that does not qualify and every one after it are left to the
// loading thread, which reports their errors in document order.
class PicturePrefetch {
 public:
  // pictures: the document's jpeg elements in document order. Their nodes
  // must outlive the prefetch.
  PicturePrefetch(const std::vector<XmlNode>& pictures, qint64 maxPixels);
  // Pictures not yet started are dropped; the ones being decoded are waited for.
  ~PicturePrefetch();
  PicturePrefetch(const PicturePrefetch&) = delete;
  PicturePrefetch& operator=(const PicturePrefetch&) = delete;

  // The index-th picture once decoded, or nothing when it is left to the
  // loading thread. Each picture can be taken once.
  std::optional<DecodedPicture> take(std::size_t index);

 private:
  struct Job {
    QByteArray jpeg;
    qint64 maxPixels = 0;
    DecodedPicture result;
    bool done = false;
  };

  void queueLeadingPictures(const std::vector<XmlNode>& pictures, qint64 maxPixels);
  void work();
  void stop();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Job> jobs_;       // one per picture, never resized
  std::size_t queued_ = 0;      // jobs_[0, queued_) are to be decoded
  std::size_t started_ = 0;     // jobs_[0, started_) are taken by a worker
  bool queueComplete_ = false;  // nothing more will be queued
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace keldoc
