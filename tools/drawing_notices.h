#pragma once

#include <QString>
#include <QStringList>

namespace keldoc {

class DrawingContext;

// One warning line on stderr about `path`.
void warnAbout(const QString& path, const QString& notice);

// One warning line on stderr for each page of `path` whose drawing a limit cut short: the
// output is still written, so the exit status stays 0.
void warnAboutCutPages(const QString& path, DrawingContext& context);
// The same for notices gathered from the pages of several contexts.
void warnAboutCutPages(const QString& path, const QStringList& notices);

}  // namespace keldoc
