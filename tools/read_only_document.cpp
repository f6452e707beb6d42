#include "read_only_document.h"

#include "file_name.h"
#include "tool_command.h"

namespace keldoc {

ViewerState loadReadOnly(const QString& path, const RegionalSettings& regional) {
  ViewerState state;
  state.pictureCacheBytes = PictureCacheBytesFromEnvironment();
  if (LoadDocument(path, state, regional, {}, DeleteRequest::Ignore) != LoadOutcome::Loaded)
    throw NotKeldocError(
        QStringLiteral("%1: the root element is not keldoc; this is not a KelDoc document")
            .arg(shownFileName(path)),
        ErrorKind::NotDocument);
  return state;
}

}  // namespace keldoc
