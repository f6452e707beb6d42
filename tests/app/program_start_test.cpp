/*
 * Starts the two built programs as child processes and checks what a shell would see: exit code,
 * standard output and standard error. The tests go through run(), which waits for the process to
 * end, so they use command lines on which a program must finish without a user. Program paths and
 * the expected version are compile-time macros.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct ProgramRun {
  int exitCode;
  QString out;
  QString err;
};

// Runs a program on the offscreen platform, or with no display at all.
ProgramRun run(const QString& program, const QStringList& arguments, bool display = true) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // An inherited value of one of these could still lead Qt to a display, and a run with display =
  // false would then prove nothing.
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    environment.remove(QLatin1String(name));
  if (display) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  // A program that stays open fails here after 20 seconds, and QProcess's destructor kills it.
  EXPECT_TRUE(process.waitForFinished(20000)) << program.toStdString();
  // After a crash exitCode() means nothing, so the way it ended is checked separately.
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << program.toStdString();
  return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
          QString::fromLocal8Bit(process.readAllStandardError())};
}

// The path to start, then the name that --version prints before the version number.
const std::pair<QString, QString> kPrograms[] = {
    {QStringLiteral(KELDOC_VIEWER), QStringLiteral("KelDoc")},
    {QStringLiteral(KELPRESS), QStringLiteral("KelPress")}};

// Help and version are read on terminals without a display too.
TEST(ProgramStart, BothProgramsAnswerHelpAndVersionWithoutADisplay) {
  for (const auto& [program, name] : kPrograms) {
    SCOPED_TRACE(name.toStdString());
    const ProgramRun version = run(program, {QStringLiteral("--version")}, false);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.trimmed(), name + " " + QStringLiteral(KELDOC_VERSION));
    const ProgramRun help = run(program, {QStringLiteral("--help")}, false);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--version")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("Usage: " + program)) << help.out.toStdString();
  }
}

TEST(ProgramStart, BothProgramsRefuseAnOptionTheyDoNotTake) {
  for (const auto& [program, name] : kPrograms) {
    SCOPED_TRACE(name.toStdString());
    const ProgramRun bogus = run(program, {QStringLiteral("--bogus"), QStringLiteral("a.keldoc")});
    // The test creates no a.keldoc, so the option has to be refused whether or not the file can be
    // read.
    EXPECT_EQ(bogus.exitCode, 64);
    EXPECT_TRUE(bogus.err.contains("Unknown option 'bogus'")) << bogus.err.toStdString();
    EXPECT_TRUE(bogus.err.contains("--help")) << bogus.err.toStdString();
  }
}

// A picture or another XML file given to the viewer ends it as the tool ends on a file that is
// not a document.
TEST(ProgramStart, ViewerSaysWhyItEndsOnAFirstArgumentThatIsNoDocument) {
  QTemporaryDir dir;
  const QString xml = dir.filePath(QStringLiteral("valid.xml"));
  QFile file(xml);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<?xml version=\"1.0\"?><catalogue/>\n");
  // Closing flushes the text to disk before the viewer reads it.
  file.close();
  // photo.jpg is never created, while valid.xml exists and is well-formed with a foreign root
  // element; both must give the same message.
  for (const QString& first : {QStringLiteral("photo.jpg"), xml}) {
    SCOPED_TRACE(first.toStdString());
    const ProgramRun notADocument = run(QStringLiteral(KELDOC_VIEWER), {first, "b.keldoc"});
    EXPECT_EQ(notADocument.exitCode, 2);
    EXPECT_TRUE(notADocument.out.isEmpty());
    EXPECT_TRUE(notADocument.err.contains("keldoc: " + first + " is not a .keldoc document"))
        << notADocument.err.toStdString();
  }
}

}  // namespace
