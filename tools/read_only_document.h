#pragma once

#include <QString>

#include "document_loader.h"

namespace keldoc {

// Loads a document for reading: a delete request in it is never honoured. The book's picture
// cache has the bound the environment sets.
// Throws NotKeldocError when the root is not keldoc or the file is no XML document up to its
// root, keldoc::Error when the file cannot be read or loaded.
ViewerState loadReadOnly(const QString& path, const RegionalSettings& regional);

}  // namespace keldoc
