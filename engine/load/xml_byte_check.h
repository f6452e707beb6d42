#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

#include "error.h"

namespace keldoc {

// More attributes than any element of a document needs; libxml2's time to
// read an element grows with the square of its attributes.
inline constexpr int kMaxAttributesPerElement = 1000;

// A fault in a file's bytes that libxml2 would pass over in silence, explain
// in its own terms, or take minutes to reach.
struct ByteFault {
  qsizetype offset = 0;  // the parser reads no further than this
  long line = 1;
  QString problem;
  ErrorKind kind = ErrorKind::Malformed;
};

// Looks for the faults a parser should not be given: UTF-32 that libxml2
// cannot read (with a byte-order mark, or in another order than big-endian),
// a byte-order mark that contradicts the encoding declaration, UTF-16 with
// neither mark nor declaration, content after a NUL character,
// and an element with more than kMaxAttributesPerElement attributes. The
// first one in the file counts.
std::optional<ByteFault> findByteFault(QByteArrayView bytes);

}  // namespace keldoc
