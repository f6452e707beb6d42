#pragma once

#include <QString>

#include "document_loader.h"

namespace keldoc {

// Loads a document for reading: a delete request in it is never honoured.
// Returns false, after saying so on stderr, when the root is not keldoc.
bool loadReadOnly(const QString& path, ViewerState& state, const RegionalSettings& regional);

}  // namespace keldoc
