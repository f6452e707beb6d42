#include "kel_page.h"

#include "kel_book.h"

namespace keldoc {

TKelPage::~TKelPage() {
  // Objects go from the last to the first.
  while (!FKelList.empty()) FKelList.pop_back();
}

void TKelPage::setName(const QString& n) {
  FName = n;
  FParent->namesChanged();
}

TVKelDocC* TKelPage::add(std::unique_ptr<TVKelDocC> object) {
  FKelList.push_back(std::move(object));
  return FKelList.back().get();
}

}  // namespace keldoc
