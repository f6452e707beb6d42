/*
 * Declares the options that set the drawing scale and turns their parsed values into a
 * PageResolution. The ranges stand in the help texts and again in the checks, so the two must
 * change together.
 */
#include "page_resolution.h"

#include "command_line.h"

namespace keldoc {
namespace {

// The viewer on a 96 dpi screen: layout at 86 pixels per inch, fonts at 96.
constexpr int kScreenDx = 86;
constexpr int kScreenFontDpi = 96;

}  // namespace

QList<QCommandLineOption> resolutionOptions() {
  return {QCommandLineOption({QStringLiteral("r"), QStringLiteral("dpi")},
                             QStringLiteral("pixels per inch, 1 to 2400"), QStringLiteral("D")),
          QCommandLineOption(QStringLiteral("zoom"), QStringLiteral("zoom in percent, 1 to 1000"),
                             QStringLiteral("Z"))};
}

PageResolution pageResolution(const CommandLine& commandLine) {
  const bool explicitDpi = commandLine.isSet(QStringLiteral("dpi"));
  const int dpi = commandLine.integer(QStringLiteral("dpi"), kScreenDx, 1, 2400);
  // Whether --dpi was given decides, not its value: --dpi 86 draws fonts at 86, no --dpi at 96.
  return {dpi, explicitDpi ? dpi : kScreenFontDpi,
          commandLine.integer(QStringLiteral("zoom"), 100, 1, 1000)};
}

}  // namespace keldoc
