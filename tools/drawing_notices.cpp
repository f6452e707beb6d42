#include "drawing_notices.h"

#include <cstdio>

#include "drawing_context.h"

namespace keldoc {

void warnAboutCutPages(const QString& path, DrawingContext& context) {
  for (const QString& notice : context.takeNotices())
    std::fprintf(stderr, "keldoc-tool: warning: %s: %s\n", qPrintable(path), qPrintable(notice));
}

}  // namespace keldoc
