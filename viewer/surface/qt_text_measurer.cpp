/*
 * Measures character widths at the single size kReferenceEm and caches them by face, bold and
 * italic; the font's own height plays no part. A call to referenceAdvance finds or creates the
 * entry for the style, then measures a character only when its width is first needed.
 */
#include "qt_text_measurer.h"

#include <QChar>
#include <cmath>

#include "device_units.h"

namespace keldoc {
namespace {

bool sameStyle(const QString& face, bool bold, bool italic, const SurfaceFont& font) {
  return bold == font.bold && italic == font.italic && face == font.face;
}

}  // namespace

QFont qtFont(const SurfaceFont& font, int emPixels) {
  QFont f(font.face);
  f.setPixelSize(emPixels);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  // Without kerning a character's width does not depend on its neighbours, so it can be cached
  // alone.
  f.setKerning(false);
  return f;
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
  // The high byte picks a block and the low byte a slot: 0x3042 is slot 0x42 of block 0x30. A slot
  // holding -1 is not measured yet.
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
