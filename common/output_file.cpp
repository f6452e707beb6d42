#include "output_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "error.h"
#include "file_name.h"
#include "system_error.h"

namespace keldoc {
namespace {

// Small writes (PDF objects, PNG chunks) are gathered into writes of this size.
constexpr qsizetype kBufferSize = 1 << 16;

QString reason(int error) { return systemErrorText(error); }

QByteArray directoryOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return QByteArrayLiteral(".");
  return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// A regular file reached through a symbolic link is replaced where it lies, so the link stays.
QByteArray resolvedName(const QByteArray& path) {
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* resolved = ::realpath(path.constData(), nullptr);
  if (resolved == nullptr) return path;
  QByteArray name(resolved);
  std::free(resolved);
  return name;
}

// Creates a new file beside finalName, named after it (cut to kPartNameTargetBytes) between a dot
// and a random suffix, readable as a new file would be (the
// process's umask applies) or as the old file is.
int createPartFile(const QByteArray& finalName, const struct stat* old, QByteArray& partName) {
  const qsizetype slash = finalName.lastIndexOf('/');
  const QByteArray directory = slash < 0 ? QByteArray() : finalName.left(slash + 1);
  const QByteArray base = finalName.mid(slash + 1).left(kPartNameTargetBytes);
  for (int attempt = 0; attempt < 100; ++attempt) {
    partName = directory + '.' + base + '-' +
               QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".part";
    const int fd = ::open(partName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd >= 0 && old != nullptr && ::fchmod(fd, old->st_mode & 07777) != 0) {
      const int error = errno;
      ::close(fd);
      ::unlink(partName.constData());
      errno = error;
      return -1;
    }
    return fd;
  }
  return -1;
}

}  // namespace

OutputFile::OutputFile(const QString& target) {
  const auto refuse = [&](const QString& why) {
    return Error(QStringLiteral("Cannot write \"%1\": %2").arg(shown_, why));
  };
  if (target == QLatin1String("-")) {
    shown_ = QStringLiteral("standard output");
    fd_ = STDOUT_FILENO;
  } else {
    shown_ = shownFileName(target);
    const QByteArray name = encodeFileName(target);
    struct stat st {};
    const bool exists = ::stat(name.constData(), &st) == 0;
    const int missing = errno;
    // Writing a new file in the place of a link that leads nowhere would lose the link.
    struct stat link {};
    if (!exists && ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode))
      throw refuse(
          QStringLiteral("it is a symbolic link that leads to no file (%1)").arg(reason(missing)));
    if (exists && S_ISDIR(st.st_mode)) throw refuse(QStringLiteral("it is a directory"));
    if (exists && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
      fd_ = ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (fd_ < 0) throw refuse(QStringLiteral("it cannot be opened (%1)").arg(reason(errno)));
      ownsFd_ = true;
    } else if (exists && !S_ISREG(st.st_mode)) {
      throw refuse(
          QStringLiteral("it is neither a regular file, a named pipe nor a character device"));
    } else {
      finalName_ = resolvedName(name);
      // A file its owner made read-only is not replaced behind their back.
      if (exists && ::access(finalName_.constData(), W_OK) != 0)
        throw refuse(QStringLiteral("the file cannot be written (%1)").arg(reason(errno)));
      fd_ = createPartFile(finalName_, exists ? &st : nullptr, partName_);
      if (fd_ < 0)
        throw refuse(QStringLiteral("the file cannot be created (%1)").arg(reason(errno)));
      ownsFd_ = true;
    }
  }
  QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

OutputFile::~OutputFile() { release(); }

void OutputFile::release() noexcept {
  if (ownsFd_ && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!partName_.isEmpty()) ::unlink(partName_.constData());
  partName_.clear();
}

void OutputFile::fail(const QString& step, int error) {
  if (failed_) return;
  failed_ = true;
  setErrorString(QStringLiteral("Cannot write \"%1\": %2 (%3)").arg(shown_, step, reason(error)));
}

bool OutputFile::writeAll(const char* data, qint64 size) {
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size_t(std::min<qint64>(size, SSIZE_MAX)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A stream inherited in non-blocking mode: wait until it takes more.
      pollfd ready{fd_, POLLOUT, 0};
      ::poll(&ready, 1, -1);
      continue;
    }
    if (n <= 0) {
      fail(QStringLiteral("writing the content failed"), n < 0 ? errno : EIO);
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

bool OutputFile::flushBuffer() {
  const bool written = writeAll(buffer_.constData(), buffer_.size());
  buffer_.resize(0);  // keeps the allocation for the next round
  return written;
}

qint64 OutputFile::writeData(const char* data, qint64 size) {
  if (failed_) return -1;
  if (buffer_.size() + size > kBufferSize && !flushBuffer()) return -1;
  if (size >= kBufferSize) return writeAll(data, size) ? size : -1;
  if (buffer_.capacity() < kBufferSize) buffer_.reserve(kBufferSize);
  buffer_.append(data, size);
  return size;
}

bool OutputFile::check(bool done, const char* step) {
  if (!done) {
    const int error = errno;
    fail(QString::fromLatin1(step), error);
  }
  return done;
}

void OutputFile::replaceOldFile() {
  // The data reaches the disk before the name does, so that a crash cannot leave the name on a
  // file that is empty or cut short.
  if (!check(::fsync(fd_) == 0, "the content cannot be synced to disk")) return;
  if (!check(::close(std::exchange(fd_, -1)) == 0, "closing the file failed")) return;
  if (!check(::rename(partName_.constData(), finalName_.constData()) == 0,
             "the new content cannot take the place of the file"))
    return;
  partName_.clear();
  // The rename itself is made durable too; file systems that cannot sync a folder say EINVAL.
  const int folder =
      ::open(directoryOf(finalName_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  check(::fsync(folder) == 0 || errno == EINVAL, "the folder cannot be synced to disk");
  ::close(folder);
}

void OutputFile::commit() {
  if (!failed_ && flushBuffer()) {
    if (!partName_.isEmpty())
      replaceOldFile();
    else if (ownsFd_)
      check(::close(std::exchange(fd_, -1)) == 0, "closing the file failed");
  }
  release();
  QIODevice::close();
  if (failed_) throw Error(errorString());
}

void guardStandardStreams() {
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free number, which is this one.
    ::open("/dev/null", O_RDONLY);
  }
}

QByteArray partFileTarget(const QByteArray& partFileName) {
  const QByteArray suffix = QByteArrayLiteral(".part");
  if (!partFileName.startsWith('.') || !partFileName.endsWith(suffix)) return {};
  const QByteArray name = partFileName.mid(1, partFileName.size() - 1 - suffix.size());
  const qsizetype dash = name.lastIndexOf('-');
  const QByteArray random = name.mid(dash + 1);
  if (dash <= 0 || random.isEmpty() || !std::all_of(random.cbegin(), random.cend(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
      }))
    return {};
  return name.left(dash);
}

void writeWholeFile(const QString& target, const QByteArray& bytes) {
  OutputFile file(target);
  file.write(bytes);
  file.commit();
}

}  // namespace keldoc
