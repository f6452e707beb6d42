/*
 * Reads one file beneath a root folder into memory, or says why it will not. The name is first
 * checked as text, then resolved by the kernel from a descriptor of the root. Type, size and bytes
 * are all taken from the one descriptor this opens, so they describe the same file even if its
 * name is given to another meanwhile.
 */
#include "safe_path.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QStringList>
#include <cerrno>

#include "file_name.h"

namespace keldoc {
namespace {

bool acceptable(const QString& relative) {
  // A zero character would end the name early once it is passed as a C string. Splitting turns a
  // leading, doubled or trailing slash into an empty part, so /a, a//b and a/ are all refused.
  if (relative.isEmpty() || relative.contains(QChar(0))) return false;
  for (const QString& part : relative.split(QLatin1Char('/')))
    if (part.isEmpty() || part.startsWith(QLatin1Char('.'))) return false;
  return true;
}

// A descriptor that closes itself.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::variant<QByteArray, PathRefusal> readFileUnder(const QString& root, const QString& relative,
                                                    qint64 maxBytes) {
  if (!acceptable(relative)) return PathRefusal::Forbidden;
  const Descriptor folder{
      ::open(encodeFileName(root).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
  if (folder.fd < 0) return PathRefusal::Unreadable;
  // O_NONBLOCK: a named pipe opens at once rather than waiting for a writer, and is refused
  // below as what it is.
  open_how how{};
  how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  const QByteArray name = encodeFileName(relative);
  const Descriptor file{int(::syscall(SYS_openat2, folder.fd, name.constData(), &how, sizeof how))};
  if (file.fd < 0) {
    // errno still belongs to openat2 here, so no other call may come between. EXDEV is the
    // kernel's answer to a path that leaves the root.
    if (errno == ENOENT || errno == ENOTDIR) return PathRefusal::NotFound;
    if (errno == EXDEV || errno == ELOOP || errno == EACCES || errno == EPERM)
      return PathRefusal::Forbidden;
    return PathRefusal::Unreadable;
  }
  struct stat status;
  if (::fstat(file.fd, &status) != 0) return PathRefusal::Unreadable;
  if (!S_ISREG(status.st_mode)) return PathRefusal::Forbidden;
  if (status.st_size > maxBytes) return PathRefusal::TooLarge;
  // The size from fstat fixes how much is read, so a file that grows meanwhile cannot exceed
  // maxBytes.
  QByteArray bytes(qsizetype(status.st_size), Qt::Uninitialized);
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(file.fd, bytes.data() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return PathRefusal::Unreadable;
    if (n == 0) break;  // the file shrank meanwhile
    done += n;
  }
  bytes.truncate(done);
  return bytes;
}

}  // namespace keldoc
