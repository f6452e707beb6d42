#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QStringView>
#include <optional>

namespace keldoc {

// An optional sign and decimal digits, nothing else (no blanks, no "0x"),
// within the 32-bit signed range; otherwise nothing. Read from UTF-16 or
// from UTF-8 alike.
std::optional<int> parseInteger(QStringView text);
std::optional<int> parseInteger(QByteArrayView utf8);

// An optional sign, digits with an optional fraction after the regional
// decimal separator, and an optional exponent; finite values only, and zero
// for a value too small for a double. Blanks, thousands separators and other
// separators make it no number.
std::optional<double> parseNumber(QStringView text, QChar decimalSeparator);
std::optional<double> parseNumber(QByteArrayView utf8, QChar decimalSeparator);

}  // namespace keldoc
