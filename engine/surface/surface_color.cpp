#include "surface_color.h"

#include <array>
#include <optional>

namespace keldoc {
namespace {

struct SystemColor {
  QRgb classic;
  // The palette role that plays the same part; none where Qt has no such role
  // (desktop, window captions and borders).
  std::optional<QPalette::ColorRole> role;
  QPalette::ColorGroup group = QPalette::Active;
};

// Indexed by the Windows system colour number.
const std::array<SystemColor, 31> kSystemColors = {{
    {qRgb(212, 208, 200), QPalette::Button},                          // ScrollBar
    {qRgb(58, 110, 165), std::nullopt},                               // Background
    {qRgb(10, 36, 106), std::nullopt},                                // ActiveCaption
    {qRgb(128, 128, 128), std::nullopt},                              // InactiveCaption
    {qRgb(212, 208, 200), QPalette::Window},                          // Menu
    {qRgb(255, 255, 255), QPalette::Base},                            // Window
    {qRgb(0, 0, 0), QPalette::Shadow},                                // WindowFrame
    {qRgb(0, 0, 0), QPalette::WindowText},                            // MenuText
    {qRgb(0, 0, 0), QPalette::Text},                                  // WindowText
    {qRgb(255, 255, 255), std::nullopt},                              // CaptionText
    {qRgb(212, 208, 200), std::nullopt},                              // ActiveBorder
    {qRgb(212, 208, 200), std::nullopt},                              // InactiveBorder
    {qRgb(128, 128, 128), QPalette::Dark},                            // AppWorkSpace
    {qRgb(10, 36, 106), QPalette::Highlight},                         // Highlight
    {qRgb(255, 255, 255), QPalette::HighlightedText},                 // HighlightText
    {qRgb(212, 208, 200), QPalette::Button},                          // BtnFace
    {qRgb(128, 128, 128), QPalette::Dark},                            // BtnShadow
    {qRgb(128, 128, 128), QPalette::WindowText, QPalette::Disabled},  // GrayText
    {qRgb(0, 0, 0), QPalette::ButtonText},                            // BtnText
    {qRgb(212, 208, 200), std::nullopt},                              // InactiveCaptionText
    {qRgb(255, 255, 255), QPalette::Light},                           // BtnHighlight
    {qRgb(64, 64, 64), QPalette::Shadow},                             // 3DDkShadow
    {qRgb(212, 208, 200), QPalette::Midlight},                        // 3DLight
    {qRgb(0, 0, 0), QPalette::ToolTipText},                           // InfoText
    {qRgb(255, 255, 225), QPalette::ToolTipBase},                     // InfoBk
    {qRgb(181, 181, 181), std::nullopt},                              // (no name)
    {qRgb(0, 0, 128), QPalette::Link},                                // HotLight
    {qRgb(166, 202, 240), std::nullopt},                              // GradientActiveCaption
    {qRgb(192, 192, 192), std::nullopt},                              // GradientInactiveCaption
    {qRgb(10, 36, 106), QPalette::Highlight},                         // MenuHighlight
    {qRgb(212, 208, 200), QPalette::Window},                          // MenuBar
}};

bool known(int index) { return index >= 0 && index < int(kSystemColors.size()); }

}  // namespace

SystemColors::SystemColors() {
  for (size_t i = 0; i < colors_.size(); ++i) colors_[i] = kSystemColors[i].classic;
}

SystemColors::SystemColors(const QPalette& palette) : SystemColors() {
  for (size_t i = 0; i < colors_.size(); ++i) {
    if (kSystemColors[i].role)
      colors_[i] = palette.color(kSystemColors[i].group, *kSystemColors[i].role).rgb();
  }
}

QRgb SystemColors::color(int index) const { return known(index) ? colors_[index] : qRgb(0, 0, 0); }

QColor toQColor(TColor color, ColorUse use, const SystemColors& system) {
  if (color == clNone) return QColor();
  if (color == clDefault)
    return use == ColorUse::Foreground ? QColor(Qt::black) : QColor(Qt::white);
  if ((color & 0xFF000000) == clSystemColor) return QColor(system.color(int(color & 0xFF)));
  // Any other top byte is not a colour a document can name; its low bytes still are.
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

}  // namespace keldoc
