#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QTimer>

namespace keldoc {

// Watches the shown document's file and reports a change once it has settled: editors and
// copies write a file in several steps, and some replace it with a new one.
class DocumentWatcher : public QObject {
  Q_OBJECT

 public:
  explicit DocumentWatcher(QObject* parent = nullptr);

  // Watches path instead of the file watched so far; an empty path watches nothing.
  void watch(const QString& path);
  QString path() const { return path_; }

 signals:
  void changed(const QString& path);

 private:
  void noticeChange();

  QFileSystemWatcher watcher_;
  QTimer settle_;
  QString path_;
  // The file as last read: a folder change elsewhere leaves both as they are.
  QDateTime lastModified_;
  qint64 size_ = -1;
};

}  // namespace keldoc
