#pragma once

#include <QString>

namespace keldoc {

// Where a batch puts each document's outputs: under one directory, named by a pattern of the
// input's path. %p is the path without its extension, relative to the base directory (as written
// in the manifest without one, a leading / dropped), so the input's folders are kept; %n is the
// name without extension, for a flat directory; %i is the position in the manifest, from 1; %% is
// a percent sign.
class BatchLayout {
 public:
  // Throws UsageError for an unknown placeholder.
  BatchLayout(const QString& directory, const QString& base, const QString& pattern);

  // The outputs' common path, without extension. Throws UsageError for an input whose outputs
  // would land outside the directory.
  QString stem(const QString& input, qsizetype position) const;

 private:
  // The input's path below the base, without extension.
  QString relativeStem(const QString& input) const;

  QString directory_;
  QString base_;
  QString pattern_;
};

}  // namespace keldoc
