#pragma once

#include <QString>
#include <optional>

#include "kel_style.h"
#include "regional_settings.h"
#include "xml_node.h"

namespace keldoc {

// One attribute of an element, read with the conversions of the document
// format. An empty value is an error for every conversion but flag and code.
// Errors are keldoc::Error naming file, line, element, attribute and value.
class AttributeValue {
 public:
  AttributeValue(const XmlNode& element, const XmlAttribute& attribute,
                 const RegionalSettings& regional)
      : element_(element), attribute_(attribute), regional_(regional) {}

  double strictNumber() const;
  // `fallback` when the value is no number.
  double numberOr(double fallback) const;
  int strictInteger() const;
  // `fallback` when the value is no integer.
  int integerOr(int fallback) const;
  // On only for exactly "1".
  bool flag() const;
  // The digit when the value is one decimal digit.
  std::optional<int> code() const;
  QString text() const;
  TColor colour() const;

 private:
  [[noreturn]] void fail(const QString& problem) const;
  // The value as it is in the document; an empty one fails.
  QByteArrayView utf8() const;

  const XmlNode& element_;
  const XmlAttribute& attribute_;
  const RegionalSettings& regional_;
};

}  // namespace keldoc
