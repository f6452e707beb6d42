#pragma once

#include <QString>

namespace keldoc {

// True when the name's extension (from the last dot of its last path
// component) is ".keldoc", ignoring case in the ASCII range only.
bool hasDocumentExtension(const QString& name);

}  // namespace keldoc
