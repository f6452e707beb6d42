#pragma once

#include <QString>

#include "document_loader.h"

namespace keldoc::test {

// Loads a document file as the programs do, with no pump and no cancel flag.
inline LoadResult loadFile(const QString& path, const RegionalSettings& regional) {
  LoadOptions options;
  options.regional = &regional;
  return loadBook(DocumentSource::file(path), options);
}

}  // namespace keldoc::test
