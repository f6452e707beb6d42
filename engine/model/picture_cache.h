#pragma once

#include <QImage>
#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace keldoc {

class TKelBook;
class TKelImage;

// Pictures too large for a cache, kept for one piece of work while it runs (the bands of a
// page), so that its parts decode each once between them. The cache that fills it guards it;
// it must outlive the work.
class PictureHold {
 private:
  friend class PictureCache;
  std::map<std::pair<const TKelImage*, int>, std::shared_ptr<const QImage>> pictures_;
};

// Pictures decoded at the scales drawing asked for, held within one bound on their bytes
// however many books share the cache: the least recently used go first, whichever book they
// belong to. Any thread may ask; a picture asked for by several threads at once is decoded
// once, and a thread waits only for the picture it asks for.
class PictureCache {
 public:
  static constexpr qint64 kDefaultBytes = qint64(256) << 20;

  explicit PictureCache(qint64 maxBytes = kDefaultBytes) : maxBytes_(maxBytes) {}
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // The picture decoded at eighths/8 of its size. A picture larger than the bound is decoded
  // for the caller alone, or kept in `hold` for those that share it; the 1/8 scale is the
  // picture's own preview, never held here, when it has one.
  // Throws keldoc::Error as TKelImage::decoded does.
  std::shared_ptr<const QImage> decoded(const TKelImage& picture, int eighths,
                                        PictureHold* hold = nullptr);

  // Pictures decoded so far, whether held or not: what drawing has cost.
  qint64 decodings() const;

  // Drops every picture of the book, held or being decoded: the book is going.
  void forget(const TKelBook& book);

  // Bytes of the pictures held now, at most maxBytes().
  qint64 bytes() const;
  qint64 maxBytes() const { return maxBytes_; }

 private:
  // Ordered by book first, so that a book's pictures are one range.
  using Key = std::tuple<const TKelBook*, const TKelImage*, int>;
  struct Entry {
    std::shared_ptr<const QImage> image;  // null while it is being decoded
    std::list<Key>::iterator use;         // its place in uses_ once decoded
  };

  // Drops the least recently used pictures until the held ones fit the bound.
  void trim();

  const qint64 maxBytes_;
  mutable std::mutex mutex_;
  std::condition_variable decodedOne_;
  std::map<Key, Entry> entries_;
  std::list<Key> uses_;  // decoded pictures, the most recently used first
  qint64 bytes_ = 0;
  qint64 decodings_ = 0;
};

// The bound the environment sets in KELDOC_PICTURE_CACHE_MB (whole megabytes, 0 for none), or
// PictureCache::kDefaultBytes when it is unset or no whole number.
qint64 PictureCacheBytesFromEnvironment();

// The cache every book a program loads shares, bounded by the environment as the program first
// asks for it. The books hold it, so it outlives the last of them.
std::shared_ptr<PictureCache> ProcessPictureCache();

}  // namespace keldoc
