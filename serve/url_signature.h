#pragma once

#include <QByteArray>

namespace keldoc {

// The signature of a URL: HMAC-SHA256 of its path and query (without the sig parameter), in hex.
QByteArray urlSignature(const QByteArray& key, const QByteArray& pathAndQuery);

// Whether `signature` (hex) signs pathAndQuery under key; compared in constant time, so that
// the answer's timing does not tell how much of a guess was right.
bool signatureMatches(const QByteArray& key, const QByteArray& pathAndQuery,
                      const QByteArray& signature);

}  // namespace keldoc
