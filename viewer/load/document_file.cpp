/*
 * Reads a document into memory together with the identity of its file, and can later delete that
 * file if the path still leads to the same identity. The identity comes from the open descriptor,
 * not from the path, so it belongs to the file the bytes were read from even if the path changes
 * meanwhile. Reading reports failures by throwing, while deletion quietly gives up.
 */
#include "document_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <climits>
#include <cstring>

#include "error.h"

namespace keldoc {
namespace {

FileIdentity identityOf(const struct stat& st) {
  // Device and inode reveal a replaced file, size and time a rewritten one. The time is joined
  // into nanoseconds: 2 s and 5 ns give 2000000005.
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The error number arrives as a value, since building the message could overwrite errno.
[[noreturn]] void failWith(const QString& what, const QString& path, int error) {
  throw Error(QStringLiteral("cannot %1 \"%2\": %3")
                  .arg(what, path, QString::fromLocal8Bit(std::strerror(error))));
}

// Closes the descriptor on every way out, thrown errors included. Copies are forbidden because two
// owners would close the same number twice.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

DocumentFile readDocumentFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  // Non-blocking open: a named pipe in place of a document must not hang the window.
  FileDescriptor fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) failWith(QStringLiteral("open"), path, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) failWith(QStringLiteral("read"), path, errno);
  // A directory can be opened for reading without an error, so the kind is checked here.
  if (!S_ISREG(st.st_mode))
    throw Error(QStringLiteral("cannot open \"%1\": it is not a regular file").arg(path));
  if (st.st_size > INT_MAX)
    throw Error(QStringLiteral("cannot read \"%1\": the file is too large (%2 bytes)")
                    .arg(path)
                    .arg(st.st_size));

  DocumentFile file{QByteArray(static_cast<qsizetype>(st.st_size), Qt::Uninitialized),
                    identityOf(st)};
  qsizetype done = 0;
  // One read may return fewer bytes than asked for, so each goes on from where the last ended; an
  // empty file skips the loop.
  while (done < file.bytes.size()) {
    const ssize_t n = ::read(fd.get(), file.bytes.data() + done, size_t(file.bytes.size() - done));
    // A signal came before any byte was read: try again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failWith(QStringLiteral("read"), path, errno);
    if (n == 0) break;  // the file shrank while being read
    done += n;
  }
  // Drops the uninitialised tail left when the file turned out shorter than its recorded size.
  file.bytes.truncate(done);
  return file;
}

void deleteIfUnchanged(const QString& path, const FileIdentity& identity) {
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (::stat(name.constData(), &st) != 0 || !(identityOf(st) == identity)) return;
  // A file that nobody may write to was made read-only on purpose: it stays.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return;
  ::unlink(name.constData());
}

}  // namespace keldoc
