#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include "test_support.h"
#include "tool_process.h"

namespace keldoc::test {
namespace {

// One page of `count` sheet-filling rectangles: a second or more at a printer's resolution.
QString filledSheets(int count) {
  QString page = QStringLiteral("<page>");
  for (int i = 0; i < count; ++i)
    page += QStringLiteral("<rect x=\"0\" y=\"0\" width=\"210\" height=\"297\" fill=\"#%1\"/>")
                .arg(0x102030 + i, 6, 16, QLatin1Char('0'));
  return QStringLiteral("<keldoc>") + page + QStringLiteral("</page></keldoc>");
}

// Pages that each draw 90,000 lines through a frame, within what frames may draw: seconds of
// PDF from a small file.
QString framedLines(int pages) {
  QString frame = QStringLiteral("<frame name=\"lines\">");
  for (int i = 0; i < 1000; ++i)
    frame += QStringLiteral("<line x=\"0\" y=\"%1\" width=\"210\" height=\"0\"/>").arg(i * 0.25);
  frame += QStringLiteral("</frame>");
  const QString page = QStringLiteral("<page>") +
                       QStringLiteral("<drawframe name=\"lines\"/>").repeated(90) +
                       QStringLiteral("</page>");
  return QStringLiteral("<keldoc>") + frame + page.repeated(pages) + QStringLiteral("</keldoc>");
}

QStringList partFiles(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
}

// The tool started on args, stopped by `signal` once it has begun writing into folder (a part
// file is there), then run to its end. Names are relative to folder.
ToolRun stopMidway(const QStringList& args, const QString& folder, int signal) {
  QProcess process;
  process.setWorkingDirectory(folder);
  process.start(QStringLiteral(KELDOC_TOOL), args);
  EXPECT_TRUE(process.waitForStarted());
  QElapsedTimer waited;
  waited.start();
  while (partFiles(folder).isEmpty() && process.state() == QProcess::Running &&
         waited.elapsed() < 60000)
    QThread::msleep(2);
  EXPECT_FALSE(partFiles(folder).isEmpty()) << "the tool wrote nothing to stop";
  ::kill(pid_t(process.processId()), signal);
  // Drawing the rest would take minutes: the tool stops within the page it is on.
  return finish(process, args);
}

// A stopped command leaves no part file and the old file whole, exits 128 plus the signal and
// says in one line what it did not write.
TEST(StoppedCommand, LeavesNoPartFileAndTheOldFileWholeAndNamesWhatItLeftUndone) {
  struct Case {
    const char* command;
    QString document;
    int signal;
    const char* output;
    QStringList options;
    const char* message;  // a pattern: a PDF's pages are left from the one in hand
  };
  const Case cases[] = {
      {"render",
       filledSheets(3000),
       SIGTERM,
       "page.png",
       {"--dpi", "600"},
       "keldoc-tool render: stopped: page 1 of slow\\.keldoc not written\n"},
      {"pdf",
       framedLines(11),
       SIGINT,
       "all.pdf",
       {},
       "keldoc-tool pdf: stopped: all\\.pdf not written \\((pages \\d+-11|page 11) of "
       "slow\\.keldoc left\\)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    DocumentDir dir;
    dir.write(QStringLiteral("slow.keldoc"), c.document);
    const QByteArray old("the old file\n");
    const QString output = dir.write(QString::fromLatin1(c.output), old);
    const ToolRun stopped =
        stopMidway(QStringList{QString::fromLatin1(c.command), QStringLiteral("slow.keldoc"),
                               QStringLiteral("-o"), QString::fromLatin1(c.output)} +
                       c.options,
                   dir.path(QString()), c.signal);
    EXPECT_EQ(stopped.exitCode, 128 + c.signal);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\A%1\\z").arg(QLatin1String(c.message)))
                    .match(stopped.err)
                    .hasMatch())
        << stopped.err.toStdString();
    EXPECT_EQ(partFiles(dir.path(QString())), QStringList());
    EXPECT_EQ(contentOf(output), old);
  }
}

}  // namespace
}  // namespace keldoc::test
