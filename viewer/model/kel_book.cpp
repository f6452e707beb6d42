/*
 * Holds a document's pages, frames and pictures in three owning lists and keeps its paper size in
 * millimetres. The add methods append an object that points back to the book and return a raw
 * pointer that the book still owns. The lookups give null for an index outside the list, and for
 * pages fn is a further upper bound.
 */
#include "kel_book.h"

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

template <typename T>
T* at(const std::vector<std::unique_ptr<T>>& list, int n) {
  return n >= 0 && static_cast<size_t>(n) < list.size() ? list[static_cast<size_t>(n)].get()
                                                        : nullptr;
}

template <typename T>
void freeFromLast(std::vector<std::unique_ptr<T>>& list) {
  while (!list.empty()) list.pop_back();
}

}  // namespace

TKelBook::TKelBook() { setSize(9); }

TKelBook::~TKelBook() {
  freeFromLast(FPage);
  freeFromLast(FFrame);
  freeFromLast(FImage);
}

TKelPage* TKelBook::addPage() {
  FPage.push_back(std::make_unique<TKelPage>(this));
  ++fn;
  return FPage.back().get();
}

TKelPage* TKelBook::addFrame() {
  FFrame.push_back(std::make_unique<TKelPage>(this));
  return FFrame.back().get();
}

TKelImage* TKelBook::addImage() {
  FImage.push_back(std::make_unique<TKelImage>(this));
  return FImage.back().get();
}

TKelPage* TKelBook::page(int n) const { return n < fn ? at(FPage, n) : nullptr; }
TKelPage* TKelBook::frame(int n) const { return at(FFrame, n); }
TKelImage* TKelBook::image(int n) const { return at(FImage, n); }

// A code missing from kPapers is still stored in FSize, while width and height keep their earlier
// values.
void TKelBook::setSize(int code) {
  FSize = code;
  for (const Paper& paper : kPapers) {
    if (paper.code == code) {
      FWidth = paper.width;
      FHeight = paper.height;
    }
  }
}

}  // namespace keldoc
