#include "drawing_notices.h"

#include <cstdio>

#include "drawing_context.h"
#include "file_name.h"

namespace keldoc {

void warnAboutCutPages(const QString& path, DrawingContext& context) {
  for (const QString& notice : context.takeNotices())
    std::fprintf(stderr, "keldoc-tool: warning: %s: %s\n", qPrintable(shownFileName(path)),
                 qPrintable(notice));
}

}  // namespace keldoc
