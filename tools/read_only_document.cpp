#include "read_only_document.h"

namespace keldoc {

LoadResult loadReadOnly(const QString& path, const RegionalSettings& regional) {
  LoadOptions options;
  options.regional = &regional;
  options.pictureCacheBytes = PictureCacheBytesFromEnvironment();
  LoadResult document = loadBook(DocumentSource::file(path), options);
  if (document.error) throw *document.error;
  return document;
}

}  // namespace keldoc
