#include "resolution_options.h"

#include "command_line.h"
#include "device_units.h"

namespace keldoc {

QList<QCommandLineOption> resolutionOptions() {
  return {QCommandLineOption({QStringLiteral("r"), QStringLiteral("dpi")},
                             QStringLiteral("pixels per inch, 1 to 2400"), QStringLiteral("D")),
          QCommandLineOption(QStringLiteral("zoom"), QStringLiteral("zoom in percent, 1 to 1000"),
                             QStringLiteral("Z"))};
}

PageResolution pageResolution(const CommandLine& commandLine) {
  const bool explicitDpi = commandLine.isSet(QStringLiteral("dpi"));
  // By default the viewer on a standard screen: pages at its drawing resolution, fonts at its own.
  const int dpi =
      commandLine.integer(QStringLiteral("dpi"), ScreenResolution(kStandardScreenDpi), 1, 2400);
  return {dpi, explicitDpi ? dpi : kStandardScreenDpi,
          commandLine.integer(QStringLiteral("zoom"), 100, 1, 1000)};
}

}  // namespace keldoc
