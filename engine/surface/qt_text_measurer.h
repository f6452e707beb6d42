#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "drawing_surface.h"

namespace keldoc {

// The Qt font of a surface font's face and style at an em of emPixels pixels.
// Kerning is off: the drawing layer places every character by itself.
QFont qtFont(const SurfaceFont& font, int emPixels);

// The character height (em) in pixels that a surface font draws at, with fonts turning points
// into pixels at fontPixelsPerInch: its own em, its cell scaled by the face's cell-to-em ratio,
// or the default 8 points; bounded where Qt's metrics still hold.
int EmPixels(const SurfaceFont& font, int fontPixelsPerInch);

// Measures code units in the reference font (em 4096 pixels) through Qt's
// font matching, substitutions and fallbacks included. Advances are cached per
// face and style; a cached value is the one Qt gave the first time.
class QtTextMeasurer : public TextMeasurer {
 public:
  QtTextMeasurer();
  ~QtTextMeasurer() override;
  int referenceAdvance(const SurfaceFont& font, char16_t unit) override;
  // Qt widens no character for a synthesised style, so there is nothing to take off.
  int referenceOverhang(const SurfaceFont&) override { return 0; }

 private:
  struct Reference {
    QString face;
    bool bold;
    bool italic;
    QFontMetricsF metrics;
    // Advances by code unit in blocks of 256, each made when first needed (-1 until measured):
    // a document naming thousands of faces must not cost a full table for each.
    std::array<std::unique_ptr<std::array<int, 256>>, 256> blocks;
  };
  Reference& reference(const SurfaceFont& font);

  std::vector<std::unique_ptr<Reference>> references_;
  Reference* last_ = nullptr;
};

}  // namespace keldoc
