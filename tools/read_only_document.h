#pragma once

#include <QString>
#include <functional>

#include "document_loader.h"

namespace keldoc {

// Loads a whole document for reading; the book shares the program's picture cache.
// decodePicturesFirst, when given, decodes the pictures the command will draw before the others
// are checked (see LoadOptions). Throws keldoc::Error when the file cannot be read or loaded
// completely, of kind NotDocument when its root is not keldoc or it is no XML document up to
// its root.
LoadResult loadReadOnly(const QString& path, const RegionalSettings& regional,
                        std::function<void(const LoadResult&)> decodePicturesFirst = {});

}  // namespace keldoc
