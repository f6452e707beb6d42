#include "read_only_document.h"

#include <cstdio>

namespace keldoc {

bool loadReadOnly(const QString& path, ViewerState& state) {
  if (LoadDocument(path, state, RegionalSettings::current(), {}, DeleteRequest::Ignore) ==
      LoadOutcome::Loaded)
    return true;
  std::fprintf(stderr, "%s: the root element is not keldoc; this is not a KelDoc document\n",
               qPrintable(path));
  return false;
}

}  // namespace keldoc
