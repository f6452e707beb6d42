#include "kel_page.h"

namespace keldoc {

TKelPage::~TKelPage() {
  // Objects go from the last to the first.
  while (!FKelList.empty()) FKelList.pop_back();
}

void TKelPage::Draw(DrawingSurface& canvas, int dx, int dy, int zoom, int mmt, int mml) {
  for (const auto& object : FKelList) object->Draw(canvas, dx, dy, zoom, mmt, mml);
}

TVKelDocC* TKelPage::add(std::unique_ptr<TVKelDocC> object) {
  FKelList.push_back(std::move(object));
  return FKelList.back().get();
}

}  // namespace keldoc
