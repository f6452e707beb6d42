#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace keldoc {

// Which file, in which version, a document was read from.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct DocumentFile {
  QByteArray bytes;
  FileIdentity identity;
};

// Reads a whole regular file. Throws keldoc::Error with the path and the
// system's reason when it cannot be opened or read.
DocumentFile readDocumentFile(const QString& path);

// Deletes `path` only while it still names the file that was read, unchanged:
// a file put in its place meanwhile, and a read-only file, are left alone.
// Failures are ignored.
void deleteIfUnchanged(const QString& path, const FileIdentity& identity);

}  // namespace keldoc
