#pragma once

#include <QChar>
#include <QStringView>
#include <optional>

namespace keldoc {

// An optional sign and decimal digits, nothing else (no blanks, no "0x"),
// within the 32-bit signed range; otherwise nothing.
std::optional<int> parseInteger(QStringView text);

// An optional sign, digits with an optional fraction after the regional
// decimal separator, and an optional exponent; finite values only. Blanks,
// thousands separators and other separators make it no number.
std::optional<double> parseNumber(QStringView text, QChar decimalSeparator);

}  // namespace keldoc
