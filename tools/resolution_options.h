#pragma once

#include <QCommandLineOption>
#include <QList>

#include "page_resolution.h"

namespace keldoc {

class CommandLine;

// The --dpi and --zoom options. Without --dpi, pages are drawn as the viewer draws them on a
// 96 dpi screen (layout at 86 pixels per inch, fonts at 96); --dpi D draws both at D, as a
// printer does.
QList<QCommandLineOption> resolutionOptions();
PageResolution pageResolution(const CommandLine& commandLine);

}  // namespace keldoc
