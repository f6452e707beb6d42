#include "drawing_notices.h"

#include <cstdio>

#include "drawing_context.h"
#include "file_name.h"

namespace keldoc {

void warnAbout(const QString& path, const QString& notice) {
  std::fprintf(stderr, "keldoc-tool: warning: %s: %s\n", qPrintable(shownFileName(path)),
               qPrintable(notice));
}

void warnAboutCutPages(const QString& path, DrawingContext& context) {
  for (const QString& notice : context.takeNotices()) warnAbout(path, notice);
}

}  // namespace keldoc
