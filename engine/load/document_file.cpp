/*
 * Reads a document from disk and later deletes it on request, if it is still the same file.
 * Reading opens the folder first and the file relative to it, then keeps the folder's descriptor,
 * the name and the file's identity with the bytes. Deletion looks the name up again through that
 * descriptor and compares identities, so it does not depend on the original path.
 */
#include "document_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "error.h"
#include "file_name.h"
#include "system_error.h"

namespace keldoc {
namespace {

// The seconds are widened before the multiplication; 2 s and 5 ns become 2000000005.
FileIdentity identityOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

[[noreturn]] void failWith(const QString& what, const QString& path, int error) {
  throw Error(QStringLiteral("cannot %1 \"%2\": %3")
                  .arg(what, shownFileName(path), systemErrorText(error)));
}

}  // namespace

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  // Without this test, a self-assignment would close the descriptor and then keep its number, to
  // be closed again later.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

DocumentFile readDocumentFile(const QString& path) {
  const QByteArray bytes = encodeFileName(path);
  const qsizetype slash = bytes.lastIndexOf('/');
  // "/a/b" splits into "/a" and "b", and "b" into "." and "b". "/b" needs its own case, since the
  // part before its slash is empty.
  const QByteArray folderName = slash < 0
                                    ? QByteArrayLiteral(".")
                                    : (slash == 0 ? QByteArrayLiteral("/") : bytes.left(slash));
  // A name ending in '/' is its folder itself, which the check below refuses.
  QByteArray name = bytes.mid(slash + 1);
  if (name.isEmpty()) name = QByteArrayLiteral(".");
  // O_PATH needs no read permission on the folder; the descriptor serves only as the base for the
  // calls relative to it.
  FileDescriptor folder(::open(folderName.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) failWith(QStringLiteral("open"), path, errno);
  // Non-blocking open: a named pipe in place of a document must not hang the window.
  FileDescriptor fd(::openat(folder.get(), name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) failWith(QStringLiteral("open"), path, errno);
  struct stat st {};
  // Asked of the open descriptor, not the path, so type, size and identity belong to the file that
  // is read.
  if (::fstat(fd.get(), &st) != 0) failWith(QStringLiteral("read"), path, errno);
  if (!S_ISREG(st.st_mode))
    throw Error(
        QStringLiteral("cannot open \"%1\": it is not a regular file").arg(shownFileName(path)));
  if (st.st_size > INT_MAX)
    throw Error(QStringLiteral("cannot read \"%1\": the file is too large (%2 bytes)")
                    .arg(shownFileName(path))
                    .arg(st.st_size),
                ErrorKind::Limit);

  // The identity dates from before the reading, so a file changed meanwhile is compared with its
  // earlier state on deletion. Bytes added beyond this size are not read.
  DocumentFile file{QByteArray(static_cast<qsizetype>(st.st_size), Qt::Uninitialized),
                    {identityOf(st), std::move(folder), name}};
  qsizetype done = 0;
  while (done < file.bytes.size()) {
    const ssize_t n = ::read(fd.get(), file.bytes.data() + done, size_t(file.bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failWith(QStringLiteral("read"), path, errno);
    if (n == 0) break;  // the file shrank while being read
    done += n;
  }
  // Drops the tail that was never filled, as the buffer starts uninitialised.
  file.bytes.truncate(done);
  return file;
}

void deleteIfUnchanged(const FileOrigin& file) {
  struct stat st {};
  // The link itself is examined, not its target. A document opened through a link therefore never
  // matches and stays. The write bits are tested separately because unlinking depends on the
  // folder's permissions, not the file's.
  if (::fstatat(file.folder.get(), file.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !(identityOf(st) == file.identity))
    return;
  // A file that nobody may write to was made read-only on purpose: it stays.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return;
  ::unlinkat(file.folder.get(), file.name.constData(), 0);
}

}  // namespace keldoc
