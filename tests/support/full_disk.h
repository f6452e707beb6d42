#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <vector>

namespace keldoc::test {

// A folder on a disk that is full. As root it is a small tmpfs mounted for the test and filled
// to the last block; otherwise (no right to mount) it is an ordinary folder and writes are held
// to no bytes at all by the file-size limit of `ulimit -f`, under which a write fails with EFBIG.
// Old files go in with putOldFile() before fill(); the writes under test then fail for real.
class FullDisk {
 public:
  FullDisk() {
    const QByteArray where = QFile::encodeName(dir_.path());
    mounted_ = ::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                       "size=256k,mode=0700") == 0;
  }
  ~FullDisk() {
    if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  QString path(const QString& name) const { return dir_.filePath(name); }

  QString putOldFile(const QString& name, const QByteArray& bytes) const {
    QFile file(path(name));
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return file.fileName();
  }

  // Takes every block that is left.
  void fill() const {
    if (!mounted_) return;
    const int fd = ::open(QFile::encodeName(path(QStringLiteral(".filler"))).constData(),
                          O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::vector<char> block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
  }

  // Why writes fail here, as the system says it.
  QString reason() const {
    return mounted_ ? QStringLiteral("No space left on device") : QStringLiteral("File too large");
  }

  // A process that runs on this disk: with the limit in force when there is no tmpfs.
  void prepare(QProcess& process) const {
    if (!mounted_) process.setChildProcessModifier(stopFileGrowth);
  }

  // Runs action in this process, with the limit in force when there is no tmpfs.
  void run(const std::function<void()>& action) const {
    if (mounted_) return action();
    struct Restore {
      rlimit limit{};
      void (*handler)(int) = nullptr;
      ~Restore() {
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, handler);
      }
    } restore;
    ::getrlimit(RLIMIT_FSIZE, &restore.limit);
    restore.handler = std::signal(SIGXFSZ, SIG_DFL);
    stopFileGrowth();
    action();
  }

 private:
  // No file may grow; a write that would grow one fails with EFBIG instead of raising SIGXFSZ.
  static void stopFileGrowth() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_IGN);
  }

  QTemporaryDir dir_;
  bool mounted_ = false;
};

}  // namespace keldoc::test
