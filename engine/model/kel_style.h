#pragma once

#include <QString>
#include <cstdint>

namespace keldoc {

// 32-bit colour: red in the lowest byte, then green, then blue. A top byte of
// 0xFF marks a desktop system colour whose index is in the low byte.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clSystemColor = 0xFF000000;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

inline constexpr TColor rgbColor(int r, int g, int b) {
  return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

// Pen styles in the order documents and the drawing layer number them.
enum TPenStyle : int {
  psSolid = 0,
  psDash = 1,
  psDot = 2,
  psDashDot = 3,
  psDashDotDot = 4,
  psClear = 5
};

// Brush styles; note that 0 is solid and 1 is clear.
enum TBrushStyle : int {
  bsSolid = 0,
  bsClear = 1,
  bsHorizontal = 2,
  bsVertical = 3,
  bsFDiagonal = 4,
  bsBDiagonal = 5,
  bsCross = 6,
  bsDiagCross = 7,
};

// The face documents get when they name none: full-width M and S, a space,
// full-width P and the katakana for "Gothic".
inline const QString kDefaultFontFace = QStringLiteral("ＭＳ Ｐゴシック");

struct TKelFont {
  QString name = kDefaultFontFace;
  int size = 10;  // whole points
  bool bold = false;
  bool italic = false;
  TColor color = clBlack;
  bool operator==(const TKelFont&) const = default;
};

struct TKelPen {
  TColor color = clBlack;
  TPenStyle style = psSolid;
  int width = 1;  // device pixels
  bool operator==(const TKelPen&) const = default;
};

struct TKelBrush {
  TColor color = clWhite;
  TBrushStyle style = bsSolid;
  bool operator==(const TKelBrush&) const = default;
};

}  // namespace keldoc
