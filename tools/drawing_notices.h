#pragma once

#include <QString>

namespace keldoc {

class DrawingContext;

// One warning line on stderr about `path`.
void warnAbout(const QString& path, const QString& notice);

// One warning line on stderr for each page of `path` whose drawing a limit cut short: the
// output is still written, so the exit status stays 0.
void warnAboutCutPages(const QString& path, DrawingContext& context);

}  // namespace keldoc
