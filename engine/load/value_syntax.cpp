#include "value_syntax.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace keldoc {
namespace {

// Code units of either encoding; every character the syntaxes know is ASCII.
char16_t unit(QChar c) { return c.unicode(); }
char16_t unit(char c) { return static_cast<unsigned char>(c); }

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isSign(char16_t c) { return c == u'+' || c == u'-'; }

// Appends the run of ASCII digits at text[i...] to out; returns how many.
template <typename View>
qsizetype takeDigits(View text, qsizetype& i, std::string& out) {
  const qsizetype start = i;
  for (; i < text.size() && isDigit(unit(text[i])); ++i) out += char(unit(text[i]));
  return i - start;
}

// The power of ten of the first significant digit of a number in the C form,
// saturated far beyond the range of a double; only its sign matters here.
long long decimalMagnitude(const std::string& plain) {
  const std::size_t exponentAt = plain.find('e');
  const std::string mantissa = plain.substr(0, exponentAt);
  long long exponent = 0;
  if (exponentAt != std::string::npos) {
    const bool negative = plain[exponentAt + 1] == '-';
    for (std::size_t i = exponentAt + 1; i < plain.size(); ++i) {
      if (plain[i] >= '0' && plain[i] <= '9')
        exponent = std::min(exponent * 10 + (plain[i] - '0'), 1LL << 40);
    }
    if (negative) exponent = -exponent;
  }
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string::npos) return 0;
  const auto position = static_cast<long long>(first);
  const auto pointAt = static_cast<long long>(point);
  return exponent + (first < point ? pointAt - position - 1 : pointAt - position);
}

template <typename View>
std::optional<int> integerIn(View text) {
  qsizetype i = 0;
  const bool negative = !text.isEmpty() && unit(text[0]) == u'-';
  if (!text.isEmpty() && isSign(unit(text[0]))) ++i;
  if (i == text.size()) return std::nullopt;
  // Accumulated as a negative number, whose range includes INT_MIN.
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (!isDigit(unit(text[i]))) return std::nullopt;
    value = value * 10 - (unit(text[i]) - u'0');
    if (value < std::numeric_limits<int>::min()) return std::nullopt;
  }
  if (!negative) {
    value = -value;
    if (value > std::numeric_limits<int>::max()) return std::nullopt;
  }
  return static_cast<int>(value);
}

// The separator is matched in the text's own encoding.
template <typename View>
std::optional<double> numberIn(View text, View decimalSeparator) {
  // Rebuilt in the C form that std::from_chars reads: no '+', '.' as separator.
  std::string plain;
  qsizetype i = 0;
  if (i < text.size() && isSign(unit(text[i]))) {
    if (unit(text[i]) == u'-') plain += '-';
    ++i;
  }
  qsizetype digits = takeDigits(text, i, plain);
  if (text.sliced(i).startsWith(decimalSeparator)) {
    plain += '.';
    i += decimalSeparator.size();
    digits += takeDigits(text, i, plain);
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (unit(text[i]) == u'e' || unit(text[i]) == u'E')) {
    plain += 'e';
    ++i;
    if (i < text.size() && isSign(unit(text[i]))) plain += char(unit(text[i++]));
    if (takeDigits(text, i, plain) == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;

  double value = 0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (end != plain.data() + plain.size()) return std::nullopt;
  // A value too small for a double is zero; one too large is no number.
  if (error == std::errc::result_out_of_range && decimalMagnitude(plain) < 0)
    return plain[0] == '-' ? -0.0 : 0.0;
  if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int> parseInteger(QStringView text) { return integerIn(text); }
std::optional<int> parseInteger(QByteArrayView utf8) { return integerIn(utf8); }

std::optional<double> parseNumber(QStringView text, QChar decimalSeparator) {
  return numberIn(text, QStringView(&decimalSeparator, 1));
}

std::optional<double> parseNumber(QByteArrayView utf8, QChar decimalSeparator) {
  if (decimalSeparator.unicode() < 0x80) {
    const char ascii = char(decimalSeparator.unicode());
    return numberIn(utf8, QByteArrayView(&ascii, 1));
  }
  const QByteArray separator = QString(decimalSeparator).toUtf8();
  return numberIn(utf8, QByteArrayView(separator));
}

}  // namespace keldoc
