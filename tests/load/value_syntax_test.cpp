/*
 * Checks how attribute values are turned into integers, numbers and colours. parseInteger() and
 * parseNumber() answer bad text with an empty optional and leave it to the caller to decide what
 * that means. TextToColor() always gives a colour or throws: some bad text becomes black and some
 * stops the load, depending on its length.
 */
#include "value_syntax.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "test_support.h"
#include "regional_settings.h"
#include "text_to_color.h"

namespace keldoc {
namespace {

// One optional sign and ASCII digits, read as decimal even after a leading zero: "012" is 12. The
// lowest int is accepted although its digits without the sign would not fit, and one step beyond
// either end is refused.
TEST(ValueSyntax, IntegersAreSignAndDigitsOnly) {
  struct Case {
    const char16_t* text;
    std::optional<int> value;
  };
  const Case cases[] = {
      {u"0", 0},
      {u"12", 12},
      {u"012", 12},
      {u"+5", 5},
      {u"-7", -7},
      {u"-0", 0},
      {u"2147483647", std::numeric_limits<int>::max()},
      {u"-2147483648", std::numeric_limits<int>::min()},
      {u"2147483648", std::nullopt},
      {u"-2147483649", std::nullopt},
      {u"99999999999999999999", std::nullopt},
      {u"", std::nullopt},
      {u"+", std::nullopt},
      {u"-", std::nullopt},
      {u"+-1", std::nullopt},
      {u" 12", std::nullopt},
      {u"12 ", std::nullopt},
      {u"0x10", std::nullopt},
      {u"$10", std::nullopt},
      {u"12.5", std::nullopt},
      {u"1e3", std::nullopt},
      {u"A4", std::nullopt},
      {u"１２", std::nullopt},  // full-width digits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
    EXPECT_EQ(parseInteger(QString::fromUtf16(c.text)), c.value);
  }
}

// Only the separator passed in is accepted, and digits may be missing on one side of it but not on
// both.
TEST(ValueSyntax, NumbersUseTheRegionalSeparator) {
  struct Case {
    const char16_t* text;
    QChar separator;
    std::optional<double> value;
  };
  const QChar dot = RegionalSettings::japanese().decimalSeparator;
  const QChar comma = QLatin1Char(',');
  // Too large is refused but too small is 0: "0.1e310" is 1e309, above the largest double, while
  // "123456e-330" is about 1.2e-325, below the smallest. The size of the whole value decides, not
  // the exponent alone.
  const Case cases[] = {
      {u"12", dot, 12},
      {u"12.5", dot, 12.5},
      {u"-0.25", dot, -0.25},
      {u"+3", dot, 3},
      {u"5.", dot, 5},
      {u".5", dot, 0.5},
      {u"1e3", dot, 1000},
      {u"1.5E-2", dot, 0.015},
      {u"2e+1", dot, 20},
      {u"007.50", dot, 7.5},
      {u"12,5", dot, std::nullopt},
      {u"12,5", comma, 12.5},
      {u"12.5", comma, std::nullopt},
      {u"", dot, std::nullopt},
      {u".", dot, std::nullopt},
      {u"-", dot, std::nullopt},
      {u" 1", dot, std::nullopt},
      {u"1 ", dot, std::nullopt},
      {u"1.2.3", dot, std::nullopt},
      {u"e5", dot, std::nullopt},
      {u"1e", dot, std::nullopt},
      {u"1e+", dot, std::nullopt},
      {u"1e999", dot, std::nullopt},
      {u"1e-400", dot, 0},
      {u"-0.0001e-320", dot, 0},
      {u"123456e-330", dot, 0},
      {u"0.1e310", dot, std::nullopt},
      {u"1e-99999999999999999999", dot, 0},
      {u"inf", dot, std::nullopt},
      {u"nan", dot, std::nullopt},
      {u"0x1p3", dot, std::nullopt},
      {u"abc", dot, std::nullopt},
      {u"１", dot, std::nullopt},  // full-width digit
  };
  for (const Case& c : cases) {
    // The separator is part of the trace because the same text stands in the table with both. Both
    // are ASCII, so the cast to char loses nothing.
    SCOPED_TRACE(QString::fromUtf16(c.text).toStdString() + " with '" +
                 char(c.separator.unicode()) + "'");
    EXPECT_EQ(parseNumber(QString::fromUtf16(c.text), c.separator), c.value);
  }
}

// Outer spaces and control characters are dropped and names are tried first, ignoring case, so
// seven-letter names such as "skyblue" are not taken for digits. Of seven characters the first is
// skipped, whatever it is: "xFF8000" equals "FF8000", which is 255 + 128 * 256 = 33023, red being
// the lowest byte.
TEST(TextToColor, NamesAndHexadecimalDigits) {
  struct Case {
    const char16_t* text;
    TColor value;
  };
  const Case cases[] = {
      {u"navy", 8388608},
      {u" Navy\t", 8388608},
      {u"\x01navy\x1f", 8388608},
      {u"red", rgbColor(255, 0, 0)},
      {u"Red", rgbColor(255, 0, 0)},
      {u"RED", rgbColor(255, 0, 0)},
      {u"FF0000", rgbColor(255, 0, 0)},
      {u"#FF0000", rgbColor(255, 0, 0)},
      {u"FF8000", 33023},
      {u"#FF8000", 33023},
      {u"xFF8000", 33023},
      {u"ff8000", 33023},
      {u"  #0000ff  ", rgbColor(0, 0, 255)},
      {u"MoneyGreen", rgbColor(192, 220, 192)},
      {u"skyblue", rgbColor(166, 202, 240)},
      {u"MedGray", rgbColor(160, 160, 164)},
      {u"cream", rgbColor(255, 251, 240)},
      {u"ScrollBar", 0xFF000000},
      {u"3ddkshadow", 0xFF000015},
      {u"InfoBk", 0xFF000018},
      {u"HotLight", 0xFF00001A},
      {u"MENUBAR", 0xFF00001E},
      {u"Default", clDefault},
      {u"none", clNone},
      // Not a name, not six or seven characters: black.
      {u"FFF", clBlack},
      {u"clRed", clBlack},
      {u"#FF00000", clBlack},
      {u"", clBlack},
      {u"   ", clBlack},
      {u"orangered", clBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
    EXPECT_EQ(TextToColor(QString::fromUtf16(c.text)), c.value);
  }
}

// A text of this length that is no name is taken as a meant colour, so it fails instead of turning
// black. Each of the six digits must be an ASCII hexadecimal digit; a sign or an inner space is
// refused.
TEST(TextToColor, SixOrSevenCharactersThatAreNoHexadecimalStopTheLoad) {
  // "ſilver" would be silver under Unicode case folding; names fold ASCII only.
  for (const char16_t* text : {u"orange", u"clNavy", u"00GG00", u"#00GG00", u"ＦＦ００００",
                               u"ſilver", u"+12345", u"12 345"}) {
    const QString value = QString::fromUtf16(text);
    SCOPED_TRACE(value.toStdString());
    const QString message = test::errorOf([&] { TextToColor(value); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("\"%1\" is not a colour").arg(value)))
        << message.toStdString();
  }
}

}  // namespace
}  // namespace keldoc
