#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace keldoc {

// Where documents are kept, each under its id (the SHA-256 of its bytes, in hex), so that the
// same bytes are kept once and any instance sharing the store serves any document.
class DocumentStore {
 public:
  virtual ~DocumentStore() = default;
  // Keeps the document; false when it was kept already. Throws keldoc::Error.
  virtual bool put(const QString& id, const QByteArray& bytes) = 0;
  // A local file holding the document, for a worker to read; nullopt when the store lacks it.
  // Throws keldoc::Error when the store cannot be read.
  virtual std::optional<QString> file(const QString& id) = 0;
};

// A folder ("DIR") or a Redis server ("redis://HOST:PORT"), whose documents are copied to
// files in `spool` as workers need them. Throws keldoc::Error when the store cannot be opened.
std::unique_ptr<DocumentStore> openDocumentStore(const QString& spec, const QString& spool);

// The id of a document's bytes.
QString documentId(const QByteArray& bytes);
// Whether text has the form of an id, so that it can name a file or key.
bool isDocumentId(const QString& text);

}  // namespace keldoc
