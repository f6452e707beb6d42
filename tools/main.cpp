#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

#include "error.h"
#include "file_name.h"
#include "font_substitutions.h"
#include "output_file.h"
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
    "  print FILE [-P QUEUE] [--pages LIST] [--copies N] [--collate] [--paper-from-printer]\n"
    "                                     print on a CUPS queue (default: lpstat -d) on the\n"
    "                                     document's paper where the queue has it; LIST as\n"
    "                                     1,3-4 or 7-N; exit 0 once CUPS accepted the job\n"
    "\n"
    "Without --dpi, render draws as the viewer does on a 96 dpi screen (86 pixels per inch\n"
    "for the layout, fonts at 96); --dpi D draws at D for both, as a printer does.\n"
    "\n"
    "Exit status: 0 success, 1 failure, 2 not a keldoc document, 64 usage error.\n";

void printLine(FILE* stream, const QString& text) {
  std::fprintf(stream, "%s\n", qPrintable(text));
}

using Runner = int (*)(const QStringList&);

struct Command {
  const char* name;
  Runner run;
  bool draws;  // drawing needs fonts, hence a GUI application; the others start faster without
};

constexpr Command kCommands[] = {
    {"info", keldoc::runInfo, false},
    {"render", keldoc::runRender, true},
    {"pdf", keldoc::runPdf, true},
    {"convert", keldoc::runConvert, false},
    {"thumbnail", keldoc::runThumbnail, true},
    {"print", keldoc::runPrint, true},
};

const Command* findCommand(const QString& name) {
  for (const Command& command : kCommands)
    if (name == QLatin1String(command.name)) return &command;
  return nullptr;
}

std::unique_ptr<QCoreApplication> startApplication(int& argc, char** argv) {
  const Command* command = argc > 1 ? findCommand(QString::fromLocal8Bit(argv[1])) : nullptr;
  if (command == nullptr || !command->draws) return std::make_unique<QCoreApplication>(argc, argv);
  // Fonts need a platform; a server has no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  auto app = std::make_unique<QGuiApplication>(argc, argv);
  keldoc::installFontSubstitutions();
  return app;
}

}  // namespace

int main(int argc, char** argv) {
  keldoc::guardStandardStreams();
  const std::unique_ptr<QCoreApplication> app = startApplication(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("keldoc-tool"));
  QCoreApplication::setApplicationVersion(QStringLiteral(KELDOC_VERSION));

  // Qt's own list turns bytes of file names that are not UTF-8 into U+FFFD.
  QStringList args = keldoc::decodedArguments(argc, argv);
  if (args.isEmpty()) {
    std::fputs("keldoc-tool: no command given (see keldoc-tool --help)\n", stderr);
    return keldoc::kExitUsage;
  }
  const QString name = args.takeFirst();
  if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
    std::fputs(kUsage, stdout);
    return keldoc::kExitOk;
  }
  if (name == QLatin1String("--version")) {
    printLine(stdout, QStringLiteral("keldoc-tool ") + QStringLiteral(KELDOC_VERSION));
    return keldoc::kExitOk;
  }
  const Command* command = findCommand(name);
  if (command == nullptr) {
    printLine(
        stderr,
        QStringLiteral("keldoc-tool: unknown command \"%1\" (see keldoc-tool --help)").arg(name));
    return keldoc::kExitUsage;
  }
  try {
    return command->run(args);
  } catch (const keldoc::UsageError& e) {
    printLine(stderr, QStringLiteral("keldoc-tool %1: %2").arg(name, e.reason));
    return keldoc::kExitUsage;
  } catch (const keldoc::Error& e) {
    printLine(stderr, QStringLiteral("keldoc-tool %1: %2").arg(name, e.message()));
    return keldoc::kExitFailure;
  }
}
