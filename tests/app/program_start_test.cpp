#include <gtest/gtest.h>

#include <QProcess>

namespace {

struct ProgramRun {
  int exitCode;
  QString out;
  QString err;
};

ProgramRun run(const QString& program, const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(20000)) << program.toStdString();
  return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
          QString::fromLocal8Bit(process.readAllStandardError())};
}

TEST(ProgramStart, BothProgramsAnswerHelpAndVersion) {
  for (const auto& [program, name] :
       {std::pair{QStringLiteral(KELDOC_VIEWER), QStringLiteral("KelDoc")},
        std::pair{QStringLiteral(KELPRESS), QStringLiteral("KelPress")}}) {
    SCOPED_TRACE(name.toStdString());
    const ProgramRun version = run(program, {QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.trimmed(), name + " " + QStringLiteral(KELDOC_VERSION));
    const ProgramRun help = run(program, {QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--version")) << help.out.toStdString();
  }
}

TEST(ProgramStart, ViewerSaysWhyItEndsOnAFirstArgumentThatIsNoDocument) {
  const ProgramRun notADocument = run(QStringLiteral(KELDOC_VIEWER), {"notes.txt", "b.keldoc"});
  EXPECT_EQ(notADocument.exitCode, 0);
  EXPECT_TRUE(notADocument.out.isEmpty());
  EXPECT_TRUE(notADocument.err.contains("keldoc: notes.txt is not a .keldoc document"))
      << notADocument.err.toStdString();
}

}  // namespace
