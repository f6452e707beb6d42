#pragma once

#include <QByteArray>

// The document the scale figures are measured on: 100,000 pages of a wrapped text and a
// rectangle each, about 20 MB.
inline QByteArray scaleDocument() {
  QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<keldoc>\n";
  for (int p = 1; p <= 100000; ++p) {
    xml += "\t<page>\n\t\t<text x=\"20\" y=\"30\" width=\"120\" height=\"40\" wrap=\"1\">Page " +
           QByteArray::number(p) +
           " of the scale document: a short paragraph that wraps in its box.</text>\n"
           "\t\t<rect x=\"20\" y=\"80\" width=\"60\" height=\"30\" fill=\"#E0F0FF\"/>\n\t</page>\n";
  }
  return xml + "</keldoc>\n";
}
