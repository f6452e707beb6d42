#include "drawing_notices.h"

#include <cstdio>

#include "drawing_context.h"
#include "file_name.h"

namespace keldoc {

void warnAboutCutPages(const QString& path, DrawingContext& context) {
  warnAboutCutPages(path, context.takeNotices());
}

void warnAboutCutPages(const QString& path, const QStringList& notices) {
  for (const QString& notice : notices)
    std::fprintf(stderr, "keldoc-tool: warning: %s: %s\n", qPrintable(shownFileName(path)),
                 qPrintable(notice));
}

}  // namespace keldoc
