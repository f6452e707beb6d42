/*
 * Turns document text into an int or a double, strictly. Both parsers walk the text with one index
 * and return nothing unless it ends exactly where the value does. Integers are summed up digit by
 * digit, while numbers are first checked and respelled here and then converted by std::from_chars,
 * so the process locale has no influence.
 */
#include "value_syntax.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace keldoc {
namespace {

// ASCII digits only, unlike QChar::isDigit; the narrowing to char in takeDigits relies on it.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isSign(QChar c) { return c == QLatin1Char('+') || c == QLatin1Char('-'); }

// Appends the run of ASCII digits at text[i...] to out; returns how many.
qsizetype takeDigits(QStringView text, qsizetype& i, std::string& out) {
  const qsizetype start = i;
  for (; i < text.size() && isDigit(text[i]); ++i) out += char(text[i].unicode());
  return i - start;
}

}  // namespace

std::optional<int> parseInteger(QStringView text) {
  qsizetype i = 0;
  const bool negative = !text.isEmpty() && text[0] == QLatin1Char('-');
  if (!text.isEmpty() && isSign(text[0])) ++i;
  if (i == text.size()) return std::nullopt;
  // Accumulated as a negative number, whose range includes INT_MIN.
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (!isDigit(text[i])) return std::nullopt;
    value = value * 10 - (text[i].unicode() - '0');
    // Tested after each digit, so long input stops before the long long can overflow.
    if (value < std::numeric_limits<int>::min()) return std::nullopt;
  }
  if (!negative) {
    value = -value;
    // "2147483648" gets through the loop as -2147483648 and is refused only here; with a minus
    // sign it is valid.
    if (value > std::numeric_limits<int>::max()) return std::nullopt;
  }
  return static_cast<int>(value);
}

std::optional<double> parseNumber(QStringView text, QChar decimalSeparator) {
  // Rebuilt in the C form that std::from_chars reads: no '+', '.' as separator.
  std::string plain;
  qsizetype i = 0;
  if (i < text.size() && isSign(text[i])) {
    if (text[i] == QLatin1Char('-')) plain += '-';
    ++i;
  }
  qsizetype digits = takeDigits(text, i, plain);
  if (i < text.size() && text[i] == decimalSeparator) {
    plain += '.';
    ++i;
    digits += takeDigits(text, i, plain);
  }
  // Counts both sides of the separator: ",5" and "5," pass where the separator is a comma, ","
  // alone does not.
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
    plain += 'e';
    ++i;
    if (i < text.size() && isSign(text[i])) plain += char(text[i++].unicode());
    if (takeDigits(text, i, plain) == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;

  double value = 0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  // An exponent too large for a double, as in "1e999", ends here.
  if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

}  // namespace keldoc
