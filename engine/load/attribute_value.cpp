/*
 * Converts the text of one XML attribute to numbers, flags, digits, strings and colours. Most
 * conversions read through utf8(), which rejects an empty value before any parsing; the strict
 * ones then throw on a value that does not parse, while the others return the caller's fallback.
 * Errors leave through fail(), which adds where the element is.
 */
#include "attribute_value.h"

#include <algorithm>

#include "error.h"
#include "text_to_color.h"
#include "value_syntax.h"

namespace keldoc {

void AttributeValue::fail(const QString& problem) const {
  throw Error(QStringLiteral("%1 attribute \"%2\": %3")
                  .arg(element_.location(),
                       QString::fromUtf8(attribute_.name.data(), qsizetype(attribute_.name.size())),
                       problem),
              ErrorKind::BadValue);
}

QString AttributeValue::text() const { return QString::fromUtf8(utf8()); }

QByteArrayView AttributeValue::utf8() const {
  if (attribute_.value.empty()) fail(QStringLiteral("the value is empty"));
  return attribute_.utf8();
}

double AttributeValue::strictNumber() const {
  if (const auto value = parseNumber(utf8(), regional_.decimalSeparator)) return *value;
  fail(QStringLiteral("\"%1\" is not a number").arg(excerpt(text())));
}

double AttributeValue::numberOr(double fallback) const {
  // With a fallback of 2, "abc" gives 2, but an empty value still throws.
  return parseNumber(utf8(), regional_.decimalSeparator).value_or(fallback);
}

int AttributeValue::strictInteger() const {
  if (const auto value = parseInteger(utf8())) return *value;
  fail(QStringLiteral("\"%1\" is not an integer").arg(excerpt(text())));
}

int AttributeValue::integerOr(int fallback) const {
  return parseInteger(utf8()).value_or(fallback);
}

// Compared as raw text, so "01" and "true" are off, and so is an empty value.
bool AttributeValue::flag() const { return attribute_.value == "1"; }

std::optional<int> AttributeValue::code() const {
  const std::string& v = attribute_.value;
  // "7" gives 7; "12", "-1" and an empty value give nothing.
  if (v.size() == 1 && v[0] >= '0' && v[0] <= '9') return v[0] - '0';
  return std::nullopt;
}

TColor AttributeValue::colour() const {
  const QByteArrayView value = utf8();
  const bool ascii = std::all_of(value.begin(), value.end(), [](char c) { return c >= 0; });
  try {
    // ASCII bytes mean the same in Latin-1 and UTF-8, so they need no decoding.
    return ascii ? TextToColor(QLatin1StringView(value)) : TextToColor(text());
  } catch (const Error& e) {
    // Thrown again with the attribute's location, and as a BadValue whatever kind it was.
    fail(e.message());
  }
}

}  // namespace keldoc
