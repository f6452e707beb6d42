#pragma once

#include <QString>

#include "document_loader.h"

namespace keldoc {

// Loads a whole document for reading; the book's picture cache has the bound the environment
// sets. Throws keldoc::Error when the file cannot be read or loaded completely (of kind
// NotDocument when its root is not keldoc).
LoadResult loadReadOnly(const QString& path, const RegionalSettings& regional);

}  // namespace keldoc
