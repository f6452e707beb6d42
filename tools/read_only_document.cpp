#include "read_only_document.h"

#include "tool_command.h"

namespace keldoc {

ViewerState loadReadOnly(const QString& path) {
  ViewerState state;
  if (LoadDocument(path, state, RegionalSettings::current(), {}, DeleteRequest::Ignore) !=
      LoadOutcome::Loaded)
    throw NotKeldocError(
        QStringLiteral("%1: the root element is not keldoc; this is not a KelDoc document")
            .arg(path));
  return state;
}

}  // namespace keldoc
