#include "kel_page.h"

namespace keldoc {

TKelPage::~TKelPage() {
  // Objects go from the last to the first.
  while (!FKelList.empty()) FKelList.pop_back();
}

TVKelDocC* TKelPage::add(std::unique_ptr<TVKelDocC> object) {
  FKelList.push_back(std::move(object));
  return FKelList.back().get();
}

}  // namespace keldoc
