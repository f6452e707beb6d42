#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "worker_job.h"

namespace keldoc {

// One of a document's outputs as a URL names it: "info.json", "document.pdf", "pages.txt",
// "pages/N.png", "pages/N.jpg" or "pages/N/text.json", and the resolution a picture is drawn at.
struct OutputRequest {
  JobOutput output = JobOutput::Info;
  int page = 1;
  bool jpeg = false;
  int dpi = 150;
  int zoom = 100;

  // The name of the output the URL gives, for the metrics.
  QString name() const;
  QByteArray contentType() const;
  // Text that the HTTP front may compress for a client that accepts it.
  bool compressible() const;
  // The key of this output of document id, made by this program's version: the name of the
  // cached file and, quoted, the ETag.
  QString key(const QString& id) const;
  WorkerJob job(const QString& document, const QString& name, const QString& target) const;
};

// The name messages give a kept document: the start of its id.
QString documentName(const QString& id);

// The output that the end of a document's URL names; nullopt for none.
std::optional<OutputRequest> parseOutputPath(const QString& tail);

}  // namespace keldoc
