#include "read_only_document.h"

namespace keldoc {

LoadResult loadReadOnly(const QString& path, const RegionalSettings& regional,
                        std::function<void(const LoadResult&)> decodePicturesFirst) {
  LoadOptions options;
  options.regional = &regional;
  options.decodePicturesFirst = std::move(decodePicturesFirst);
  try {
    LoadResult document = loadBook(DocumentSource::file(path), options);
    if (document.error) throw *document.error;
    return document;
  } catch (const XmlParseError& e) {
    // The parser stopped before a keldoc root: the command says what the file is not.
    if (e.kind() != ErrorKind::NotDocument) throw;
    throw Error(e.message() + QStringLiteral("; this is not a KelDoc document"),
                ErrorKind::NotDocument);
  }
}

}  // namespace keldoc
