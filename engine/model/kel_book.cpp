/*
 * Owns a document's pages, frames and pictures in three lists and finds frames and pictures by
 * position or by name. Adding appends to a list and returns a plain pointer that stays good until
 * the book is destroyed. Lookups by name go through one index, built under a mutex on first
 * request and dropped when a name may have changed. Spans from those lookups point into the index,
 * so they must not be kept across an addition or renaming.
 */
#include "kel_book.h"

#include <QHash>

namespace keldoc {
namespace {

struct Paper {
  int code;
  double width;
  double height;
};
constexpr Paper kPapers[] = {
    {8, 297, 420},   // A3
    {9, 210, 297},   // A4
    {11, 148, 210},  // A5
    {12, 257, 364},  // B4 (JIS)
    {13, 182, 257},  // B5 (JIS)
};

// The sign is tested before the cast, since -1 as a size_t would become a huge index.
template <typename T>
T* at(const std::vector<std::unique_ptr<T>>& list, int n) {
  return n >= 0 && static_cast<size_t>(n) < list.size() ? list[static_cast<size_t>(n)].get()
                                                        : nullptr;
}

// Frees the newest item first, an order that the vector's own destructor does not promise.
template <typename T>
void freeFromLast(std::vector<std::unique_ptr<T>>& list) {
  while (!list.empty()) list.pop_back();
}

template <typename T>
std::span<const T* const> named(const QHash<QString, std::vector<const T*>>& index,
                                const QString& name) {
  const auto found = index.constFind(name);
  if (found == index.constEnd()) return {};
  return *found;
}

}  // namespace

struct TKelBook::NameIndex {
  QHash<QString, std::vector<const TKelPage*>> frames;
  QHash<QString, std::vector<const TKelImage*>> images;
};

TKelBook::TKelBook(std::shared_ptr<PictureCache> pictures) : FPictureCache(std::move(pictures)) {
  setSize(9);
}

TKelBook::~TKelBook() {
  // The cache can outlive this book, so its entries go while the pictures still exist.
  FPictureCache->forget(*this);
  freeFromLast(FPage);
  freeFromLast(FFrame);
  freeFromLast(FImage);
}

TKelPage* TKelBook::addPage() {
  FPage.push_back(std::make_unique<TKelPage>(this));
  // Counted after the append, so a failed allocation leaves fn matching the list.
  ++fn;
  return FPage.back().get();
}

TKelPage* TKelBook::addFrame() {
  namesChanged();
  FFrame.push_back(std::make_unique<TKelPage>(this));
  return FFrame.back().get();
}

TKelImage* TKelBook::addImage() {
  namesChanged();
  FImage.push_back(std::make_unique<TKelImage>(this));
  return FImage.back().get();
}

TKelPage* TKelBook::page(int n) const { return n < fn ? at(FPage, n) : nullptr; }
TKelPage* TKelBook::frame(int n) const { return at(FFrame, n); }
TKelImage* TKelBook::image(int n) const { return at(FImage, n); }

void TKelBook::namesChanged() {
  const std::lock_guard lock(FNameIndexMutex);
  FNameIndex.reset();
}

const TKelBook::NameIndex& TKelBook::nameIndex() const {
  const std::lock_guard lock(FNameIndexMutex);
  if (!FNameIndex) {
    auto index = std::make_unique<NameIndex>();
    for (const auto& frame : FFrame) index->frames[frame->name()].push_back(frame.get());
    for (const auto& image : FImage) index->images[image->name()].push_back(image.get());
    // Stored once complete: if building throws, the next request starts afresh.
    FNameIndex = std::move(index);
  }
  return *FNameIndex;
}

std::span<const TKelPage* const> TKelBook::framesNamed(const QString& name) const {
  return named(nameIndex().frames, name);
}

std::span<const TKelImage* const> TKelBook::imagesNamed(const QString& name) const {
  return named(nameIndex().images, name);
}

void TKelBook::setSize(int code) {
  // After the constructor's 9 (210 x 297), code 99 would change FSize alone.
  FSize = code;
  for (const Paper& paper : kPapers) {
    if (paper.code == code) {
      FWidth = paper.width;
      FHeight = paper.height;
    }
  }
}

}  // namespace keldoc
