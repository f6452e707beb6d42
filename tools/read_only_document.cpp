#include "read_only_document.h"

#include "file_name.h"
#include "tool_command.h"

namespace keldoc {

ViewerState loadReadOnly(const QString& path, const RegionalSettings& regional,
                         std::function<void(const ViewerState&)> decodePicturesFirst) {
  ViewerState state;
  state.decodePicturesFirst = std::move(decodePicturesFirst);
  LoadOutcome outcome;
  try {
    outcome = LoadDocument(path, state, regional, {}, DeleteRequest::Ignore);
  } catch (const NotDocumentError& e) {
    throw NotKeldocError(e.message() + QStringLiteral("; this is not a KelDoc document"));
  }
  if (outcome != LoadOutcome::Loaded)
    throw NotKeldocError(
        QStringLiteral("%1: the root element is not keldoc; this is not a KelDoc document")
            .arg(shownFileName(path)),
        ErrorKind::NotDocument);
  return state;
}

}  // namespace keldoc
