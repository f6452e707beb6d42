#include "kel_page.h"

#include <algorithm>

namespace keldoc {
namespace {

// Objects one page draw may draw, those of its frames included: frames that each draw the
// next several times would otherwise take time growing exponentially with their depth.
constexpr int kMaxObjectsPerPageDraw = 100000;
// Likewise for text, whose cost grows with its length: a frame drawing one long text many times
// would otherwise take hours to lay out.
constexpr qsizetype kMaxTextUnitsPerPageDraw = 1000000;
// And for painting, whose cost grows with the area covered: a frame drawing a page-sized
// picture many times would otherwise take hours on a printer.
constexpr double kMaxDeviceAreasPerPageDraw = 64;
thread_local int drawDepth = 0;
thread_local int objectsLeft = 0;
thread_local qsizetype textUnitsLeft = 0;
thread_local double deviceAreasLeft = 0;

}  // namespace

TKelPage::~TKelPage() {
  // Objects go from the last to the first.
  while (!FKelList.empty()) FKelList.pop_back();
}

void TKelPage::Draw(DrawingSurface& canvas, int dx, int dy, int zoom, int mmt, int mml) {
  // The outermost draw opens the allowance; the frames it reaches share it.
  if (drawDepth++ == 0) {
    objectsLeft = kMaxObjectsPerPageDraw;
    textUnitsLeft = kMaxTextUnitsPerPageDraw;
    deviceAreasLeft = kMaxDeviceAreasPerPageDraw;
  }
  struct Leave {
    ~Leave() { --drawDepth; }
  } leave;
  for (const auto& object : FKelList) {
    if (objectsLeft == 0 || paintAllowanceSpent()) return;
    --objectsLeft;
    object->Draw(canvas, dx, dy, zoom, mmt, mml);
  }
}

qsizetype TKelPage::takeTextAllowance(qsizetype units) {
  if (drawDepth == 0) return units;
  const qsizetype taken = std::min(units, textUnitsLeft);
  textUnitsLeft -= taken;
  return taken;
}

void TKelPage::spendPaintAllowance(double deviceAreas) {
  if (drawDepth > 0) deviceAreasLeft -= deviceAreas;
}

bool TKelPage::paintAllowanceSpent() { return drawDepth > 0 && deviceAreasLeft <= 0; }

TVKelDocC* TKelPage::add(std::unique_ptr<TVKelDocC> object) {
  FKelList.push_back(std::move(object));
  return FKelList.back().get();
}

}  // namespace keldoc
