#pragma once

#include <QByteArray>
#include <QString>

namespace keldoc {

// Decodes base64 text (ASCII or UTF-8) leniently: every byte outside A-Z, a-z,
// 0-9, '+' and '/' (the fill character '=' and every byte of a non-ASCII
// character included) is skipped, and bits left over at the end are dropped.
// Never fails.
QByteArray decodeBase64Lenient(QByteArrayView text);

// Standard base64 (RFC 4648 section 4) with '=' fill, as one unbroken line.
QString encodeBase64(const QByteArray& bytes);

}  // namespace keldoc
