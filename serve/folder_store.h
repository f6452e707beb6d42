#pragma once

#include "document_store.h"

namespace keldoc {

// Documents as files of a local folder, DIR/ab/abcdef....keldoc, each written whole before it
// takes its name.
class FolderStore : public DocumentStore {
 public:
  // Creates the folder when missing. Throws keldoc::Error when it cannot.
  explicit FolderStore(const QString& folder);
  bool put(const QString& id, const QByteArray& bytes) override;
  std::optional<QString> file(const QString& id) override;

 private:
  QString path(const QString& id) const;
  QString folder_;
};

}  // namespace keldoc
