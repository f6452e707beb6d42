#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>

#include "command_line.h"
#include "error.h"
#include "file_name.h"
#include "font_substitutions.h"
#include "output_file.h"
#include "stop_signals.h"
#include "task_group.h"
#include "tool_command.h"

namespace {

// fputs takes the text as it is, so percent signs in file names or help are not read as a format.
void printText(FILE* stream, const QString& text) { std::fputs(qPrintable(text), stream); }

QList<keldoc::ToolCommand> commands() {
  return {keldoc::infoCommand(),    keldoc::renderCommand(),    keldoc::pdfCommand(),
          keldoc::convertCommand(), keldoc::thumbnailCommand(), keldoc::traceCommand(),
          keldoc::printCommand(),   keldoc::textCommand(),      keldoc::batchCommand()};
}

// The result points into the list passed in, which must outlive it; main keeps the list until it
// returns.
const keldoc::ToolCommand* findCommand(const QList<keldoc::ToolCommand>& commands,
                                       const QString& name) {
  for (const keldoc::ToolCommand& command : commands)
    if (command.name == name) return &command;
  return nullptr;
}

// Qt keeps sockets and caches in XDG_RUNTIME_DIR and warns on every start
// without one, as under cron, CI or root: give it a private one for the run.
void providePrivateRuntimeDir(std::optional<QTemporaryDir>& dir) {
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
  // The caller owns the folder, which is deleted when the optional is destroyed. If it could not
  // be created, the variable stays unset.
  dir.emplace();
  if (dir->isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir->path()));
}

// The application, and for a command that draws, the system's fonts read on the pool meanwhile:
// the command's first text, or else the platform's farewell, which reads them to let them go,
// does not wait for them on its own thread.
struct Application {
  std::unique_ptr<QCoreApplication> app;
  std::optional<keldoc::TaskGroup> fontReading;  // goes first: the fonts belong to the app
};

void startApplication(Application& started, int& argc, char** argv, bool draws) {
  if (!draws) {
    started.app = std::make_unique<QCoreApplication>(argc, argv);
    return;
  }
  // Fonts need a platform; a server has no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  started.app = std::make_unique<QGuiApplication>(argc, argv);
  keldoc::installFontSubstitutions();
  started.fontReading.emplace(*QThreadPool::globalInstance());
  started.fontReading->start([] { QFontDatabase::families(); });
}

int runCommand(const keldoc::ToolCommand& command, const QStringList& args) {
  const QString prefix = QStringLiteral("keldoc-tool %1: ").arg(command.name);
  // The flag and the signal handling are set up outside the try, so the handlers below can still
  // ask which signal arrived. The flag is declared first and therefore outlives stopSignals.
  keldoc::CancelFlag stop;
  const keldoc::StopSignals stopSignals(stop);
  try {
    const keldoc::CommandLine commandLine(command, args);
    if (commandLine.helpRequested()) {
      printText(stdout, keldoc::commandHelp(command));
      return keldoc::kExitOk;
    }
    return command.run(commandLine, stop);
  } catch (const keldoc::UsageError& e) {
    printText(stderr, prefix + e.reason +
                          QStringLiteral(" (see keldoc-tool %1 --help)\n").arg(command.name));
    return keldoc::kExitUsage;
  } catch (const keldoc::Error& e) {
    printText(stderr, prefix + e.message() + QLatin1Char('\n'));
    if (e.kind() == keldoc::ErrorKind::NotDocument) return keldoc::kExitNotKeldoc;
    // The status carries the signal's number; SIGINT stands in when the work was cancelled without
    // a signal being recorded.
    if (e.kind() == keldoc::ErrorKind::Cancelled)
      return keldoc::kExitSignal + (stopSignals.received() != 0 ? stopSignals.received() : SIGINT);
    return keldoc::kExitFailure;
  } catch (const std::bad_alloc&) {
    // Whatever was being made is incomplete; any file being written is left as it was.
    printText(stderr, prefix + QStringLiteral("there is not enough memory to finish\n"));
    return keldoc::kExitFailure;
  }
}

}  // namespace

int main(int argc, char** argv) {
  keldoc::guardStandardStreams();
  // Qt's own list turns bytes of file names that are not UTF-8 into U+FFFD.
  QStringList args = keldoc::decodedArguments(argc, argv);
  const QString name = args.isEmpty() ? QString() : args.takeFirst();
  const QList<keldoc::ToolCommand> all = commands();
  const keldoc::ToolCommand* command = findCommand(all, name);
  std::optional<QTemporaryDir> runtimeDir;
  providePrivateRuntimeDir(runtimeDir);
  Application application;
  startApplication(application, argc, argv, command != nullptr && command->draws);
  QCoreApplication::setApplicationName(QStringLiteral("keldoc-tool"));
  QCoreApplication::setApplicationVersion(QStringLiteral(KELDOC_VERSION));

  if (command != nullptr) return runCommand(*command, args);
  if (name.isEmpty()) {
    printText(stderr, QStringLiteral("keldoc-tool: no command given (see keldoc-tool --help)\n"));
    return keldoc::kExitUsage;
  }
  if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
    printText(stdout, keldoc::toolHelp(all));
    return keldoc::kExitOk;
  }
  if (name == QLatin1String("--version")) {
    printText(stdout, QStringLiteral("keldoc-tool %1\n").arg(QStringLiteral(KELDOC_VERSION)));
    return keldoc::kExitOk;
  }
  if (name.startsWith(QLatin1Char('-'))) {
    // -v is many programs' version option; ours is spelt out.
    const bool version = name == QLatin1String("-v") || name == QLatin1String("-V") ||
                         name == QLatin1String("-version");
    printText(stderr, QStringLiteral("keldoc-tool: unknown option %1%2 (see keldoc-tool --help)\n")
                          .arg(keldoc::shownFileName(name),
                               version ? QStringLiteral(": the version is --version") : QString()));
    return keldoc::kExitUsage;
  }
  printText(stderr, QStringLiteral("keldoc-tool: unknown command \"%1\" (see keldoc-tool --help)\n")
                        .arg(keldoc::shownFileName(name)));
  return keldoc::kExitUsage;
}
