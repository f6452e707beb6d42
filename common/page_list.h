#pragma once

#include <QStringView>
#include <vector>

namespace keldoc {

// One run of pages, 1-based and inclusive; first > last runs backwards.
struct PageRange {
  int first;
  int last;
  bool operator==(const PageRange&) const = default;
};

// A page selection as users type it: comma-separated page numbers and ranges ("1,3-4",
// "7-" to the last page, "-3" from the first), "N" meaning the last page, spaces ignored.
// Ranges keep their order and direction ("5-3" is 5, 4, 3). Throws keldoc::Error saying
// what is wrong when the text is not such a list or names a page outside 1..pageCount.
std::vector<PageRange> parsePageList(QStringView text, int pageCount);

// Throws keldoc::Error, as parsePageList does, for a text that is wrong in any document: not a
// page list, or naming page 0.
void checkPageList(QStringView text);

}  // namespace keldoc
