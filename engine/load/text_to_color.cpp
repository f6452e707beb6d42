/*
 * Turns the text of a colour value into a TColor. Both public overloads run the same template,
 * which trims the text, looks it up in a table of names, and only then tries to read it as six
 * hexadecimal digits. Text of any length other than six or seven that is no name gives black,
 * while six or seven characters that hold a bad digit throw an Error.
 */
#include "text_to_color.h"

#include <array>
#include <string_view>

#include "error.h"

namespace keldoc {
namespace {

// The name is a view of a string literal, so the table can be constexpr and owns no text.
struct NamedColor {
  std::string_view name;
  TColor value;
};

// The index is an offset from clSystemColor, so HotLight is clSystemColor + 26; the table has no
// name for offset 25.
constexpr TColor systemColor(int index) { return clSystemColor + TColor(index); }

// The colour identifiers of the drawing layer, without their "cl" prefix.
constexpr std::array<NamedColor, 52> kNamedColors = {{
    {"Black", rgbColor(0, 0, 0)},
    {"Maroon", rgbColor(128, 0, 0)},
    {"Green", rgbColor(0, 128, 0)},
    {"Olive", rgbColor(128, 128, 0)},
    {"Navy", rgbColor(0, 0, 128)},
    {"Purple", rgbColor(128, 0, 128)},
    {"Teal", rgbColor(0, 128, 128)},
    {"Gray", rgbColor(128, 128, 128)},
    {"Silver", rgbColor(192, 192, 192)},
    {"Red", rgbColor(255, 0, 0)},
    {"Lime", rgbColor(0, 255, 0)},
    {"Yellow", rgbColor(255, 255, 0)},
    {"Blue", rgbColor(0, 0, 255)},
    {"Fuchsia", rgbColor(255, 0, 255)},
    {"Aqua", rgbColor(0, 255, 255)},
    {"White", rgbColor(255, 255, 255)},
    {"MoneyGreen", rgbColor(192, 220, 192)},
    {"SkyBlue", rgbColor(166, 202, 240)},
    {"Cream", rgbColor(255, 251, 240)},
    {"MedGray", rgbColor(160, 160, 164)},
    {"ScrollBar", systemColor(0)},
    {"Background", systemColor(1)},
    {"ActiveCaption", systemColor(2)},
    {"InactiveCaption", systemColor(3)},
    {"Menu", systemColor(4)},
    {"Window", systemColor(5)},
    {"WindowFrame", systemColor(6)},
    {"MenuText", systemColor(7)},
    {"WindowText", systemColor(8)},
    {"CaptionText", systemColor(9)},
    {"ActiveBorder", systemColor(10)},
    {"InactiveBorder", systemColor(11)},
    {"AppWorkSpace", systemColor(12)},
    {"Highlight", systemColor(13)},
    {"HighlightText", systemColor(14)},
    {"BtnFace", systemColor(15)},
    {"BtnShadow", systemColor(16)},
    {"GrayText", systemColor(17)},
    {"BtnText", systemColor(18)},
    {"InactiveCaptionText", systemColor(19)},
    {"BtnHighlight", systemColor(20)},
    {"3DDkShadow", systemColor(21)},
    {"3DLight", systemColor(22)},
    {"InfoText", systemColor(23)},
    {"InfoBk", systemColor(24)},
    {"HotLight", systemColor(26)},
    {"GradientActiveCaption", systemColor(27)},
    {"GradientInactiveCaption", systemColor(28)},
    {"MenuHighlight", systemColor(29)},
    {"MenuBar", systemColor(30)},
    {"Default", clDefault},
    {"None", clNone},
}};

char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// Case is folded in the ASCII range only, so that no other letter (the
// Kelvin sign, say) can stand in for a Latin one.
template <typename View>
bool equalsIgnoringAsciiCase(View text, std::string_view name) {
  // Comparing the lengths first keeps every index below within the text, and means that a mere
  // prefix such as "Gr" never matches "Green".
  if (std::size_t(text.size()) != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (asciiLower(text[qsizetype(i)].unicode()) != asciiLower(char16_t(name[i]))) return false;
  }
  return true;
}

// Gives 0 to 15, or -1 for a character that is no hexadecimal digit; the caller must test for -1
// before combining digits.
template <typename Char>
int hexDigit(Char c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// View is a UTF-16 or a Latin-1 view; both have characters with unicode(), so neither text is
// converted unless an error message needs it.
template <typename View>
TColor colorIn(View text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && text[start].unicode() <= 32) ++start;
  while (end > start && text[end - 1].unicode() <= 32) --end;
  const View s = text.sliced(start, end - start);

  // Names come before digits because some, such as "Maroon" or "Default", are six or seven
  // characters long and would otherwise be refused as bad hexadecimal.
  for (const NamedColor& c : kNamedColors)
    if (equalsIgnoringAsciiCase(s, c.name)) return c.value;
  // An empty text ends here as black, and so do short forms: "F00" is black, not red. An unknown
  // name depends on its length: "Pink" gives black, but "Orange" has six characters and throws
  // below.
  if (s.size() != 6 && s.size() != 7) return clBlack;

  // RRGGBB, after one ignored leading character when there are seven.
  const View rgb = s.last(6);
  TColor value = 0;
  // The first pair, red, lands in the lowest byte. "#FF8000" loses its "#", then gives 255, 128
  // shifted by 8 and 0 shifted by 16, together 0x0080FF.
  for (int component = 0; component < 3; ++component) {
    const int high = hexDigit(rgb[2 * component]);
    const int low = hexDigit(rgb[2 * component + 1]);
    if (high < 0 || low < 0)
      throw Error(QStringLiteral("\"%1\" is not a colour: expected a colour name or RRGGBB in "
                                 "hexadecimal digits")
                      .arg(excerpt(text.toString())),
                  ErrorKind::BadValue);
    value |= TColor(high * 16 + low) << (8 * component);
  }
  return value;
}

}  // namespace

TColor TextToColor(QStringView text) { return colorIn(text); }

TColor TextToColor(QLatin1StringView text) { return colorIn(text); }

}  // namespace keldoc
