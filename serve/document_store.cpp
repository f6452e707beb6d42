#include "document_store.h"

#include <QCryptographicHash>
#include <QUrl>

#include "folder_store.h"
#include "redis_store.h"

namespace keldoc {

std::unique_ptr<DocumentStore> openDocumentStore(const QString& spec, const QString& spool) {
  if (spec.startsWith(QLatin1String("redis://")))
    return std::make_unique<RedisStore>(QUrl(spec), spool);
  return std::make_unique<FolderStore>(spec);
}

QString documentId(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

bool isDocumentId(const QString& text) {
  // SHA-256 gives 32 bytes, each written as two hex digits.
  if (text.size() != 64) return false;
  for (const QChar c : text)
    if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('f')))) return false;
  return true;
}

}  // namespace keldoc
