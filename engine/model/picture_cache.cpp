#include "picture_cache.h"

#include <QtGlobal>
#include <algorithm>

#include "kel_image.h"

namespace keldoc {

std::shared_ptr<const QImage> PictureCache::decoded(const TKelImage& picture, int eighths,
                                                    PictureHold* hold) {
  if (eighths <= 1 && !picture.preview().isNull())
    return std::make_shared<const QImage>(picture.preview());
  eighths = std::max(eighths, 1);
  const Key key(picture.book(), &picture, eighths);
  std::unique_lock lock(mutex_);
  for (;;) {
    if (hold != nullptr) {
      const auto held = hold->pictures_.find({&picture, eighths});
      if (held != hold->pictures_.end()) return held->second;
    }
    const auto found = entries_.find(key);
    if (found == entries_.end()) break;
    if (found->second.image) {
      uses_.splice(uses_.begin(), uses_, found->second.use);
      return found->second.image;
    }
    // Another thread is decoding it; should that fail, this one tries in turn.
    decodedOne_.wait(lock);
  }
  entries_.emplace(key, Entry{});
  lock.unlock();
  std::shared_ptr<const QImage> image;
  try {
    image = std::make_shared<const QImage>(picture.decoded(eighths));
  } catch (...) {
    lock.lock();
    entries_.erase(key);
    decodedOne_.notify_all();
    throw;
  }
  lock.lock();
  ++decodings_;
  const auto entry = entries_.find(key);
  if (entry == entries_.end() || entry->second.image) {
    // The book was forgotten meanwhile, and maybe asked for again: the caller draws this
    // decoding, and the cache keeps at most one.
  } else if (image->sizeInBytes() > maxBytes_) {
    // Held, it would push every other picture out, then go itself; those waiting for it find
    // it in the hold they share.
    entries_.erase(entry);
    if (hold != nullptr) hold->pictures_.emplace(std::pair(&picture, eighths), image);
  } else {
    entry->second.image = image;
    entry->second.use = uses_.insert(uses_.begin(), key);
    bytes_ += image->sizeInBytes();
    trim();
  }
  decodedOne_.notify_all();
  return image;
}

void PictureCache::trim() {
  while (bytes_ > maxBytes_ && !uses_.empty()) {
    const auto oldest = entries_.find(uses_.back());
    bytes_ -= oldest->second.image->sizeInBytes();
    entries_.erase(oldest);
    uses_.pop_back();
  }
}

void PictureCache::forget(const TKelBook& book) {
  const std::lock_guard lock(mutex_);
  const auto first = entries_.lower_bound(Key(&book, nullptr, 0));
  auto last = first;
  for (; last != entries_.end() && std::get<0>(last->first) == &book; ++last) {
    if (!last->second.image) continue;
    bytes_ -= last->second.image->sizeInBytes();
    uses_.erase(last->second.use);
  }
  entries_.erase(first, last);
  // A thread waiting for one of them decodes it itself.
  decodedOne_.notify_all();
}

qint64 PictureCache::bytes() const {
  const std::lock_guard lock(mutex_);
  return bytes_;
}

qint64 PictureCache::decodings() const {
  const std::lock_guard lock(mutex_);
  return decodings_;
}

qint64 PictureCacheBytesFromEnvironment() {
  bool ok = false;
  const qint64 megabytes = qEnvironmentVariable("KELDOC_PICTURE_CACHE_MB").toLongLong(&ok);
  return ok && megabytes >= 0 && megabytes <= (qint64(1) << 40) ? megabytes << 20
                                                                : PictureCache::kDefaultBytes;
}

std::shared_ptr<PictureCache> ProcessPictureCache() {
  static const std::shared_ptr<PictureCache> cache =
      std::make_shared<PictureCache>(PictureCacheBytesFromEnvironment());
  return cache;
}

}  // namespace keldoc
