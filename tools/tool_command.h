#pragma once

#include <QStringList>

namespace keldoc {

// Exit codes of keldoc-tool, after the BSD sysexits convention for usage.
enum ExitCode : int {
  kExitOk = 0,
  kExitFailure = 1,    // the input could not be read, loaded or written
  kExitNotKeldoc = 2,  // the file's root element is not keldoc
  kExitUsage = 64,
};

// Thrown for a command line that cannot be carried out as written.
struct UsageError {
  QString reason;
};

// Each subcommand takes its own arguments (without the program and command
// names) and returns the exit code; failures are thrown as keldoc::Error or
// UsageError.
int runInfo(const QStringList& args);
int runRender(const QStringList& args);
int runThumbnail(const QStringList& args);
int runPdf(const QStringList& args);
int runConvert(const QStringList& args);
int runPrint(const QStringList& args);

}  // namespace keldoc
