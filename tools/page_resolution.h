#pragma once

#include <QCommandLineOption>
#include <QList>

namespace keldoc {

class CommandLine;

// How pages are drawn: the layout's pixels per inch, the fonts' and the zoom.
// Without --dpi, as the viewer draws on a 96 dpi screen (layout at 86 pixels
// per inch, fonts at 96); --dpi D draws both at D, as a printer does.
struct PageResolution {
  int dpi;
  int fontDpi;
  int zoom;
};

// The --dpi and --zoom options.
QList<QCommandLineOption> resolutionOptions();
PageResolution pageResolution(const CommandLine& commandLine);

}  // namespace keldoc
