/*
 * Prints warnings to stderr, one line a notice, keeping stdout free for a command's output; both
 * forms of warnAboutCutPages end in warnAbout.
 */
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
  // Takes the notices out of the context and passes them on as a list.
  warnAboutCutPages(path, context.takeNotices());
}

void warnAboutCutPages(const QString& path, const QStringList& notices) {
  for (const QString& notice : notices) warnAbout(path, notice);
}

}  // namespace keldoc
