#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <utility>

namespace keldoc {

// Which file, in which version, a document was read from.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

// An open file descriptor, closed with its owner.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The file a document was read from, as it was read.
struct FileOrigin {
  FileIdentity identity;
  // The folder the file was read through and the file's name in it. Whatever happens to the
  // path meanwhile (a folder or a link on it replaced), these still lead to the file read.
  FileDescriptor folder;
  QByteArray name;
};

struct DocumentFile {
  QByteArray bytes;
  FileOrigin origin;
};

// Reads a whole regular file. Throws keldoc::Error with the path and the
// system's reason when it cannot be opened or read.
DocumentFile readDocumentFile(const QString& path);

// Deletes the file that was read, only while its name in the folder it was read through still
// holds it, unchanged: a file put in its place meanwhile, a link, and a read-only file are left
// alone. Failures are ignored.
void deleteIfUnchanged(const FileOrigin& file);

}  // namespace keldoc
