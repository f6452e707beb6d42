#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>

#include "cancel_flag.h"
#include "error.h"

namespace keldoc {

class CommandLine;

// Exit codes of keldoc-tool, after the BSD sysexits convention for usage.
enum ExitCode : int {
  kExitOk = 0,
  kExitFailure = 1,    // the input could not be read, loaded or written
  kExitNotKeldoc = 2,  // the file's root element is not keldoc
  kExitUsage = 64,
  kExitSignal = 128,  // plus the number of the signal that stopped the command
};

// Thrown for a command line that cannot be carried out as written.
struct UsageError {
  QString reason;
};

// One subcommand: what its help shows, the options it accepts and the function
// that carries it out. The function gets the parsed command line and the run's stop flag
// (set by SIGINT or SIGTERM) and returns the exit code; failures are thrown as keldoc::Error
// or UsageError, a stop as an Error of kind Cancelled naming what was left undone.
struct ToolCommand {
  QString name;
  QString synopsis;  // the arguments after the command name, for the usage line
  QString summary;   // one line for the command list
  QString details;   // paragraphs for the command's own help
  QList<QCommandLineOption> options;
  QString examples;  // one command line a line
  bool draws;  // drawing needs fonts, hence a GUI application; the others start faster without
  int (*run)(const CommandLine&, const CancelFlag& stop);
};

ToolCommand infoCommand();
ToolCommand renderCommand();
ToolCommand pdfCommand();
ToolCommand convertCommand();
ToolCommand thumbnailCommand();
ToolCommand traceCommand();
ToolCommand printCommand();
ToolCommand textCommand();
ToolCommand batchCommand();

}  // namespace keldoc
