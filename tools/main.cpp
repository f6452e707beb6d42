#include <QGuiApplication>
#include <cstdio>

#include "error.h"
#include "font_substitutions.h"
#include "tool_command.h"

namespace {

constexpr char kUsage[] =
    "Usage: keldoc-tool COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  info FILE                          describe a document as JSON\n"
    "  render FILE -o OUT.png|DIR/ [--page N] [--dpi D] [--zoom Z]\n"
    "                                     render one page (default: the start page), or every\n"
    "                                     page into DIR/ as page-N.png\n"
    "  pdf FILE -o OUT.pdf                write every page at the document's paper size\n"
    "  convert PICTURE... -o OUT [--quality Q] [--php]\n"
    "                                     turn JPEG or BMP pictures into documents (or PHP\n"
    "                                     scripts); with several pictures OUT is a directory\n"
    "  thumbnail FILE OUT.png SIZE        render the start page, longer side SIZE pixels\n"
    "\n"
    "Without --dpi, render draws as the viewer does on a 96 dpi screen (86 pixels per inch\n"
    "for the layout, fonts at 96); --dpi D draws at D for both, as a printer does.\n"
    "\n"
    "Exit status: 0 success, 1 failure, 2 not a keldoc document, 64 usage error.\n";

void printLine(FILE* stream, const QString& text) { std::fprintf(stream, "%s\n", qPrintable(text)); }

}  // namespace

int main(int argc, char** argv) {
  // Fonts need a platform; a server has no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("keldoc-tool"));
  QGuiApplication::setApplicationVersion(QStringLiteral(KELDOC_VERSION));
  keldoc::installFontSubstitutions();

  QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) {
    std::fputs("keldoc-tool: no command given (see keldoc-tool --help)\n", stderr);
    return keldoc::kExitUsage;
  }
  const QString command = args.takeFirst();
  if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
    std::fputs(kUsage, stdout);
    return keldoc::kExitOk;
  }
  if (command == QLatin1String("--version")) {
    printLine(stdout, QStringLiteral("keldoc-tool ") + QStringLiteral(KELDOC_VERSION));
    return keldoc::kExitOk;
  }

  using Runner = int (*)(const QStringList&);
  const std::pair<const char*, Runner> commands[] = {
      {"info", keldoc::runInfo},   {"render", keldoc::runRender},   {"pdf", keldoc::runPdf},
      {"convert", keldoc::runConvert}, {"thumbnail", keldoc::runThumbnail},
  };
  for (const auto& [name, run] : commands) {
    if (command != QLatin1String(name)) continue;
    try {
      return run(args);
    } catch (const keldoc::UsageError& e) {
      printLine(stderr, QStringLiteral("keldoc-tool %1: %2").arg(command, e.reason));
      return keldoc::kExitUsage;
    } catch (const keldoc::Error& e) {
      printLine(stderr, QStringLiteral("keldoc-tool %1: %2").arg(command, e.message()));
      return keldoc::kExitFailure;
    }
  }
  printLine(stderr, QStringLiteral("keldoc-tool: unknown command \"%1\" (see keldoc-tool --help)").arg(command));
  return keldoc::kExitUsage;
}
