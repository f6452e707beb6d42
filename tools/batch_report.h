#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <optional>

#include "error.h"

namespace keldoc {

// What became of one document of a batch.
struct DocumentRecord {
  enum class Status {
    Done,       // every output was written, or was complete before and kept
    Skipped,    // every output was complete before: nothing was read or written
    Failed,     // an output could not be made: the error says why
    Cancelled,  // the batch was stopped before the document was finished
  };
  QString input;
  QStringList outputs;  // the complete outputs of the document
  Status status = Status::Done;
  std::optional<ErrorKind> errorKind;
  QString message;
  int pages = -1;  // the document's page count; -1 when it was not read
  QStringList warnings;
  double seconds = 0;
};

// One JSON object a line for each document, written as each one ends, so that a batch killed at
// any moment leaves a record of everything finished before: `--report FILE`, or - for standard
// output. Without a file, records go nowhere.
class BatchReport {
 public:
  // Throws keldoc::Error when the file cannot be created.
  explicit BatchReport(const QString& target);

  // Throws keldoc::Error when the line cannot be written.
  void add(const DocumentRecord& record);

 private:
  QString target_;
  QFile file_;
};

}  // namespace keldoc
