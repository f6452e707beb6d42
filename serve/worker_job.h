#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "error.h"

namespace keldoc {

// What a worker makes of a document.
enum class JobOutput {
  Summary,    // {"pages": N, "title": T}: a check that the document loads whole
  Info,       // the document described as JSON
  Picture,    // one page as PNG or JPEG
  PageText,   // one page's text as JSON, every character's box
  PlainText,  // every page's lines, a form feed after each
  Pdf,        // every page as a vector PDF
};

// One request to a worker: the document file it reads and the file it writes.
struct WorkerJob {
  JobOutput output = JobOutput::Summary;
  QString document;
  QString name;  // of the document, as messages give it
  QString target;
  int page = 1;  // 1-based, for the outputs of one page
  int dpi = 150;
  int zoom = 100;
  bool jpeg = false;  // a picture as JPEG rather than PNG

  QByteArray encode() const;
  // Throws keldoc::Error for a frame that is no job.
  static WorkerJob decode(const QByteArray& frame);
};

// Why a job failed beyond the engine's own kinds of error.
enum class JobFailure {
  Engine,  // see the kind
  NoPage,  // the page is not in the document
  Memory,  // the worker ran out of the memory it may have
};

// A worker's answer: nothing when the target is complete, else why not.
struct WorkerReply {
  std::optional<JobFailure> failure;
  ErrorKind kind = ErrorKind::InputOutput;  // for JobFailure::Engine
  QString message;
  // For a complete target: the pages a limit cut short, and why.
  QStringList notices;

  QByteArray encode() const;
  static WorkerReply decode(const QByteArray& frame);
};

}  // namespace keldoc
