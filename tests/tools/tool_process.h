#pragma once

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <functional>

// keldoc-tool run as a user runs it: a real process, its exit code and output.
namespace keldoc::test {

struct ToolRun {
  int exitCode;
  QByteArray out;
  QString err;
};

// A crash reads as exit code -1.
inline ToolRun finish(QProcess& process, const QStringList& args) {
  EXPECT_TRUE(process.waitForFinished(60000)) << args.join(' ').toStdString();
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

// Runs a program to its end; setUp adjusts the process before it starts.
inline ToolRun run(const QString& program, const QStringList& args,
                   const std::function<void(QProcess&)>& setUp = {}) {
  QProcess process;
  if (setUp) setUp(process);
  process.start(program, args);
  return finish(process, args);
}

inline ToolRun tool(const QStringList& args, const std::function<void(QProcess&)>& setUp = {}) {
  return run(QStringLiteral(KELDOC_TOOL), args, setUp);
}

inline ToolRun tool(const QStringList& args, const QProcessEnvironment& environment) {
  return tool(args, [&](QProcess& process) { process.setProcessEnvironment(environment); });
}

// keldoc-tool's standard output piped into `reader` (e.g. pdfinfo -): the reader's run.
inline ToolRun toolInto(const QStringList& args, const QString& reader,
                        const QStringList& readerArgs) {
  QProcess writer, consumer;
  writer.setStandardOutputProcess(&consumer);
  consumer.start(reader, readerArgs);
  writer.start(QStringLiteral(KELDOC_TOOL), args);
  const ToolRun wrote = finish(writer, args);
  EXPECT_EQ(wrote.exitCode, 0) << wrote.err.toStdString();
  return finish(consumer, readerArgs);
}

// keldoc-tool with its standard error on a pseudo-terminal: everything written there.
inline QByteArray toolStderrOnTerminal(const QStringList& args) {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return {};
  }
  QProcess process;
  process.setChildProcessModifier([slave] { dup2(slave, STDERR_FILENO); });
  process.start(QStringLiteral(KELDOC_TOOL), args);
  EXPECT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0);
  ::close(slave);
  // The terminal keeps what was written until read; reading past it fails with EIO.
  QByteArray text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(master);
  return text;
}

// A file's bytes, or "(missing)", so that a comparison names what is not there.
inline QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

inline bool havePoppler() {
  return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

inline QString pdfinfo(const QString& pdf) {
  QProcess process;
  process.start(QStringLiteral("pdfinfo"), {pdf});
  process.waitForFinished();
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace keldoc::test
