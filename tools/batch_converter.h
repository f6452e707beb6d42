#pragma once

#include <QSet>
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
  // commandLine gives the pages (--pages) of each document; stems are those of every document
  // this run converts.
  BatchConverter(const BatchOutputs& outputs, bool force, const CommandLine& commandLine,
                 const RegionalSettings& regional, const SystemColors& colors, QSet<QString> stems);

  // Never throws: a failure is in the record. A stop stops the document at its next page.
  DocumentRecord convert(const QString& input, const QString& stem, const CancelFlag& stop);

 private:
  // The outputs whose names do not depend on the page count.
  QStringList fixedOutputs(const QString& stem) const;
  void convertInto(DocumentRecord& record, const QString& stem, const CancelFlag& stop);
  // Removes, the first time the run comes to a folder, the part files that a killed run left
  // there for this run's documents (never those of other tasks writing beside it). Listing each
  // folder once keeps a resumed run linear in the number of files.
  void removeLeftoverParts(const QString& folder);

  BatchOutputs outputs_;
  bool force_;
  const CommandLine& commandLine_;
  const RegionalSettings& regional_;
  const SystemColors& colors_;
  QSet<QString> stems_;
  std::mutex sweeping_;
  QSet<QString> sweptFolders_;
};

}  // namespace keldoc
