#pragma once

#include <QImage>
#include <list>
#include <map>

namespace keldoc {

// The pictures a device that keeps what it is given (a PDF, a printer) has been given, by
// what they show. Qt's PDF engine stores an image once for all the places that draw the same
// image, so a picture drawn again within a size it was given at is given as that image
// again. The least recently given go first past a bound on their bytes.
class KeptPictures {
 public:
  static constexpr qint64 kDefaultBytes = qint64(256) << 20;

  explicit KeptPictures(qint64 maxBytes = kDefaultBytes) : maxBytes_(maxBytes) {}

  // The image given for `picture` when it has at least `size` pixels on both sides, or null.
  const QImage* find(const void* picture, QSize size);
  // Keeps `image` as what `picture` was given, in place of a smaller one; one larger than
  // the bound is not kept.
  void keep(const void* picture, const QImage& image);

 private:
  struct Kept {
    QImage image;
    std::list<const void*>::iterator use;
  };
  void drop(std::map<const void*, Kept>::iterator kept);

  qint64 maxBytes_;
  qint64 bytes_ = 0;
  std::map<const void*, Kept> kept_;
  std::list<const void*> uses_;  // the most recently given first
};

}  // namespace keldoc
