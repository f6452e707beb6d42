#pragma once

#include <QString>

#include "document_loader.h"

namespace keldoc {

// Loads a document for reading: a delete request in it is never honoured. The book shares the
// program's picture cache; decodePicturesFirst, when given, decodes the pictures the command
// will draw before the others are checked (see ViewerState).
// Throws NotKeldocError when the root is not keldoc or the file is no XML document up to its
// root, keldoc::Error when the file cannot be read or loaded.
ViewerState loadReadOnly(const QString& path, const RegionalSettings& regional,
                         std::function<void(const ViewerState&)> decodePicturesFirst = {});

}  // namespace keldoc
