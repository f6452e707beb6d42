/*
 * A map finds the image by picture and a list orders the pictures by use; each entry holds its
 * place in the list, so reordering needs no search.
 */
#include "kept_pictures.h"

namespace keldoc {

const QImage* KeptPictures::find(const void* picture, QSize size) {
  const auto kept = kept_.find(picture);
  if (kept == kept_.end()) return nullptr;
  const QSize has = kept->second.image.size();
  if (has.width() < size.width() || has.height() < size.height()) return nullptr;
  uses_.splice(uses_.begin(), uses_, kept->second.use);
  return &kept->second.image;
}

void KeptPictures::keep(const void* picture, const QImage& image) {
  if (const auto old = kept_.find(picture); old != kept_.end()) drop(old);
  // Without this, an oversized image would evict every entry and then read the back of an empty
  // list.
  if (image.sizeInBytes() > maxBytes_) return;
  bytes_ += image.sizeInBytes();
  while (bytes_ > maxBytes_) drop(kept_.find(uses_.back()));
  uses_.push_front(picture);
  kept_.emplace(picture, Kept{image, uses_.begin()});
}

void KeptPictures::drop(std::map<const void*, Kept>::iterator kept) {
  bytes_ -= kept->second.image.sizeInBytes();
  uses_.erase(kept->second.use);
  kept_.erase(kept);
}

}  // namespace keldoc
