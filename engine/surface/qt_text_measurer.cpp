#include "qt_text_measurer.h"

#include <QChar>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "device_units.h"

namespace keldoc {
namespace {

// Qt's font metrics overflow once an ascent reaches 16384 pixels; an em of
// 8192 keeps even tall faces below that (about 980 points at 600 dpi).
constexpr std::int64_t kMaxEmPixels = 8192;
// A font of height 0 gets the size a fresh canvas font has: 8 points.
constexpr int kDefaultPoints = 8;

bool sameStyle(const QString& face, bool bold, bool italic, const SurfaceFont& font) {
  return bold == font.bold && italic == font.italic && face == font.face;
}

}  // namespace

QFont qtFont(const SurfaceFont& font, int emPixels) {
  QFont f(font.face);
  f.setPixelSize(emPixels);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setKerning(false);
  return f;
}

int EmPixels(const SurfaceFont& font, int fontPixelsPerInch) {
  std::int64_t em;
  if (font.height < 0) {
    em = -std::int64_t(font.height);
  } else if (font.height > 0) {
    // A positive height is the cell: scale the em by the face's cell-to-em ratio.
    const QFontMetricsF reference(qtFont(font, kReferenceEm));
    const qreal cell = reference.ascent() + reference.descent();
    em = cell > 0 ? std::llround(font.height * double(kReferenceEm) / cell) : font.height;
  } else {
    em = std::llround(kDefaultPoints * fontPixelsPerInch / 72.0);
  }
  return int(std::clamp<std::int64_t>(em, 1, kMaxEmPixels));
}

QtTextMeasurer::QtTextMeasurer() = default;
QtTextMeasurer::~QtTextMeasurer() = default;

QtTextMeasurer::Reference& QtTextMeasurer::reference(const SurfaceFont& font) {
  if (last_ && sameStyle(last_->face, last_->bold, last_->italic, font)) return *last_;
  for (auto& r : references_) {
    if (sameStyle(r->face, r->bold, r->italic, font)) return *(last_ = r.get());
  }
  references_.push_back(std::make_unique<Reference>(
      Reference{font.face, font.bold, font.italic, QFontMetricsF(qtFont(font, kReferenceEm)), {}}));
  return *(last_ = references_.back().get());
}

int QtTextMeasurer::referenceAdvance(const SurfaceFont& font, char16_t unit) {
  Reference& r = reference(font);
  auto& block = r.blocks[unit >> 8];
  if (!block) {
    block = std::make_unique<std::array<int, 256>>();
    block->fill(-1);
  }
  int& advance = (*block)[unit & 0xFF];
  if (advance < 0) advance = int(std::lround(r.metrics.horizontalAdvance(QChar(unit))));
  return advance;
}

}  // namespace keldoc
