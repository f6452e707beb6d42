#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace keldoc {

// The one way the suite writes a file. The target "-" is standard output; an existing named pipe
// or character device is written in place, as a stream; any other name is a regular file, written
// beside the old one and renamed over it only once every byte is on disk, so that a failure leaves
// the old file exactly as it was. Every write is checked: a failed one is remembered, later ones
// are refused, and commit() reports it. Messages name the target, the step that failed and the
// system's reason.
class OutputFile : public QIODevice {
 public:
  // Throws keldoc::Error when the target is a directory or the file cannot be created.
  explicit OutputFile(const QString& target);
  // Without a successful commit() the new file is removed and the old one stays.
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Writes out what is buffered and makes the output final: a regular file is synced to disk and
  // put in place of the old one. Throws keldoc::Error for the first step that failed, an earlier
  // failed write included.
  void commit();

  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  // Records the first failure: what failed and errno's reason.
  void fail(const QString& step, int error);
  // Records a failure of step unless done; returns done.
  bool check(bool done, const char* step);
  bool writeAll(const char* data, qint64 size);
  bool flushBuffer();
  // Syncs the new regular file and renames it over the old one.
  void replaceOldFile();
  // Closes the descriptor if it is ours and removes an uncommitted new file.
  void release() noexcept;

  QString shown_;         // the target as messages name it
  QByteArray finalName_;  // where a regular file ends up
  QByteArray partName_;   // the new regular file until commit(); empty for a stream
  int fd_ = -1;
  bool ownsFd_ = false;
  bool failed_ = false;
  QByteArray buffer_;
};

// Puts a descriptor that refuses writes in the place of a closed standard output or error, so
// that no file opened later takes the number and receives what was meant for the stream. Called
// first thing in main(); writes to such a stream then fail with EBADF, as they would have.
void guardStandardStreams();

// A part file's name holds its target's name cut to this many bytes.
constexpr qsizetype kPartNameTargetBytes = 64;

// The name of the target that the part file partFileName (a name in a directory, no path) was
// created for: a new file that an OutputFile never committed or removed, as when its process was
// killed. Empty for any other name.
QByteArray partFileTarget(const QByteArray& partFileName);

// Writes bytes to target through an OutputFile.
void writeWholeFile(const QString& target, const QByteArray& bytes);

}  // namespace keldoc
