/*
 * Groups a book's frames and pictures by name in one pass, then answers lookups with views of the
 * stored lists. The index holds plain pointers, so the book must outlive it, and items added or
 * renamed later are not seen.
 */
#include "book_index.h"

#include "kel_book.h"

namespace keldoc {
namespace {

template <typename T>
std::span<const T* const> named(const QHash<QString, std::vector<const T*>>& index,
                                const QString& name) {
  const auto found = index.constFind(name);
  // An unknown name gives an empty span.
  if (found == index.constEnd()) return {};
  return *found;
}

}  // namespace

BookIndex::BookIndex(const TKelBook& book) {
  for (const auto& frame : book.frames()) frames_[frame->name()].push_back(frame.get());
  for (const auto& picture : book.images()) pictures_[picture->name()].push_back(picture.get());
}

std::span<const TKelPage* const> BookIndex::frames(const QString& name) const {
  return named(frames_, name);
}

std::span<const TKelImage* const> BookIndex::pictures(const QString& name) const {
  return named(pictures_, name);
}

}  // namespace keldoc
