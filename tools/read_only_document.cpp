#include "read_only_document.h"

#include <cstdio>

#include "file_name.h"

namespace keldoc {

bool loadReadOnly(const QString& path, ViewerState& state, const RegionalSettings& regional) {
  if (LoadDocument(path, state, regional, {}, DeleteRequest::Ignore) == LoadOutcome::Loaded)
    return true;
  std::fprintf(stderr, "%s: the root element is not keldoc; this is not a KelDoc document\n",
               qPrintable(shownFileName(path)));
  return false;
}

}  // namespace keldoc
