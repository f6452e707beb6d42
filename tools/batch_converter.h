#pragma once

#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>
#include <vector>

#include "batch_report.h"
#include "cancel_flag.h"
#include "page_resolution.h"

namespace keldoc {

class CommandLine;
class SystemColors;
struct RegionalSettings;

// The outputs a batch makes of every document, each named by the document's stem.
struct BatchOutputs {
  bool pdf = false;                   // STEM.pdf: the pages as a vector PDF
  std::optional<PageResolution> png;  // STEM-page-N.png: each page as a picture
  bool text = false;                  // STEM.txt: the text the pages draw
  bool info = false;                  // STEM.json: the document described
  int thumbnailSize = 0;              // STEM.thumbnail.png: the start page, when not 0
};

// Converts documents of a batch, several at a time: each call reads one document and writes
// the outputs it lacks (all of them with `force`), through the writers the single commands use,
// so that each output is the same file they write.
class BatchConverter {
 public:
  // commandLine gives the pages (--pages) of each document.
  BatchConverter(const BatchOutputs& outputs, bool force, const CommandLine& commandLine,
                 const RegionalSettings& regional, const SystemColors& colors);

  // Never throws: a failure is in the record. A stop stops the document at its next page.
  DocumentRecord convert(const QString& input, const QString& stem, const CancelFlag& stop);

 private:
  // The outputs whose names do not depend on the page count.
  QStringList fixedOutputs(const QString& stem) const;
  void convertInto(DocumentRecord& record, const QString& stem, const CancelFlag& stop);

  BatchOutputs outputs_;
  bool force_;
  const CommandLine& commandLine_;
  const RegionalSettings& regional_;
  const SystemColors& colors_;
  // The loader sets process-wide parser hooks while it reads: one document at a time.
  std::mutex loading_;
};

}  // namespace keldoc
