#include "document_watcher.h"

#include <QFileInfo>

namespace keldoc {
namespace {

// Quiet time after the last change before the document is read again.
constexpr int kSettleMs = 300;

}  // namespace

DocumentWatcher::DocumentWatcher(QObject* parent) : QObject(parent) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &DocumentWatcher::noticeChange);
  // A file replaced by renaming another over it leaves the watch: its folder tells.
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &DocumentWatcher::noticeChange);
  connect(&settle_, &QTimer::timeout, this, [this] {
    const QFileInfo file(path_);
    if (!file.isFile() || (file.lastModified() == lastModified_ && file.size() == size_)) return;
    lastModified_ = file.lastModified();
    size_ = file.size();
    // Keep watching a file that was replaced: the new one is another file to the system.
    if (!watcher_.files().contains(path_)) watcher_.addPath(path_);
    emit changed(path_);
  });
}

void DocumentWatcher::watch(const QString& path) {
  settle_.stop();
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  path_ = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
  if (path_.isEmpty()) return;
  watcher_.addPath(path_);
  watcher_.addPath(QFileInfo(path_).absolutePath());
  const QFileInfo file(path_);
  lastModified_ = file.lastModified();
  size_ = file.size();
}

void DocumentWatcher::noticeChange() { settle_.start(); }

}  // namespace keldoc
