/*
 * Signs a URL's path and query with a keyed hash and checks a given signature by computing the
 * expected one afresh.
 */
#include "url_signature.h"

#include <QMessageAuthenticationCode>

namespace keldoc {

QByteArray urlSignature(const QByteArray& key, const QByteArray& pathAndQuery) {
  return QMessageAuthenticationCode::hash(pathAndQuery, key, QCryptographicHash::Sha256).toHex();
}

bool signatureMatches(const QByteArray& key, const QByteArray& pathAndQuery,
                      const QByteArray& signature) {
  const QByteArray expected = urlSignature(key, pathAndQuery);
  // toHex writes lower case, so a signature sent in capitals must be lowered to match.
  const QByteArray given = signature.toLower();
  if (given.size() != expected.size()) return false;
  unsigned char difference = 0;
  for (qsizetype n = 0; n < expected.size(); ++n)
    difference |= uchar(expected[n]) ^ uchar(given[n]);
  return difference == 0;
}

}  // namespace keldoc
