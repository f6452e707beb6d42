#pragma once

#include <QByteArray>
#include <QString>

namespace keldoc {

// Decodes base64 leniently: every character outside A-Z, a-z, 0-9, '+' and '/'
// (the fill character '=' included) is skipped, and bits left over at the end
// are dropped. Never fails.
QByteArray decodeBase64Lenient(QStringView text);

// Standard base64 (RFC 4648 section 4) with '=' fill, as one unbroken line.
QString encodeBase64(const QByteArray& bytes);

}  // namespace keldoc
