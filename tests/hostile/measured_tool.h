#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QStringList>
#include <vector>

#include "test_support.h"

namespace keldoc::test {

// keldoc-tool run to its end as a user runs it, and what it cost.
struct MeasuredRun {
  int exitCode = -1;  // -1 when it did not exit by itself (a crash, or out of time)
  QByteArray out;
  QString err;
  long peakKiB = 0;  // its peak resident memory
};

// Runs keldoc-tool with `args` in a process of its own, stopped after `seconds`; its standard
// output and error go through files in `dir`, so that any amount of either is kept whole.
inline MeasuredRun measuredTool(const QStringList& args, const DocumentDir& dir,
                                unsigned seconds = 60) {
  const QByteArray outPath = QFile::encodeName(dir.path(QStringLiteral("tool-stdout")));
  const QByteArray errPath = QFile::encodeName(dir.path(QStringLiteral("tool-stderr")));
  std::vector<QByteArray> bytes{QByteArray(KELDOC_TOOL)};
  for (const QString& arg : args) bytes.push_back(QFile::encodeName(arg));
  std::vector<char*> argv;
  for (QByteArray& arg : bytes) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
    ::alarm(seconds);  // kept across exec: SIGALRM ends the tool
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  MeasuredRun run;
  int status = 0;
  rusage usage{};
  if (child < 0 || ::wait4(child, &status, 0, &usage) != child) {
    ADD_FAILURE() << "keldoc-tool could not be run";
    return run;
  }
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peakKiB = usage.ru_maxrss;
  QFile out(QString::fromLocal8Bit(outPath)), err(QString::fromLocal8Bit(errPath));
  if (out.open(QIODevice::ReadOnly)) run.out = out.readAll();
  if (err.open(QIODevice::ReadOnly)) run.err = QString::fromUtf8(err.readAll());
  return run;
}

}  // namespace keldoc::test
