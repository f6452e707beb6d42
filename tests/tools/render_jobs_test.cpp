#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "test_support.h"
#include "tool_process.h"

namespace keldoc::test {
namespace {

// Pages whose frames draw 14,140 long lines each, in a pattern that shifts from page to page:
// the output's allowance of frame work runs out part way through a page of the middle.
QString overTheAllowance(int pages) {
  QString leaf = QStringLiteral("<frame name=\"leaf\">");
  for (int i = 0; i < 100; ++i)
    leaf += QStringLiteral("<line x=\"%1\" y=\"%2\" width=\"200\" height=\"0\"/>")
                .arg(i % 10)
                .arg(i * 2);
  leaf += QStringLiteral("</frame>");
  const QString fan = QStringLiteral("<frame name=\"fan\">") +
                      QStringLiteral("<drawframe name=\"leaf\"/>").repeated(10) +
                      QStringLiteral("</frame>");
  QString body;
  for (int page = 0; page < pages; ++page) {
    body += QStringLiteral("<page>");
    for (int i = 0; i < 14; ++i)
      body +=
          QStringLiteral("<drawframe name=\"fan\" x=\"%1\" y=\"%2\"/>").arg(page + i).arg(i * 3);
    body += QStringLiteral("</page>");
  }
  return QStringLiteral("<keldoc>") + leaf + fan + body + QStringLiteral("</keldoc>");
}

struct Rendered {
  QStringList warnings;
  QList<QByteArray> pages;
};

// The document in `dir` rendered into its subfolder `jobs` on that many threads.
Rendered render(const DocumentDir& dir, const QString& jobs) {
  const ToolRun run =
      tool({"render", "fans.keldoc", "--dpi", "20", "-j", jobs, "-o", jobs + "/"},
           [&](QProcess& process) { process.setWorkingDirectory(dir.path(QString())); });
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  Rendered rendered{run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts), {}};
  const QDir folder(dir.path(jobs));
  for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    rendered.pages << file.readAll();
  }
  return rendered;
}

// However many threads draw the pages, the output's allowance cuts the same pages at the same
// object and says so in the same words, in page order.
TEST(RenderJobs, OneAllowanceForTheWholeOutputWhateverTheThreads) {
  DocumentDir dir;
  dir.write(QStringLiteral("fans.keldoc"), overTheAllowance(20));
  const Rendered alone = render(dir, QStringLiteral("1"));
  ASSERT_EQ(alone.pages.size(), 20);
  // The pages paint 680 sheets' worth, all the output allows, part way through page 12; the
  // pages after it draw no frames.
  ASSERT_EQ(alone.warnings.size(), 9);
  EXPECT_EQ(alone.warnings.first().toStdString(),
            "keldoc-tool: warning: fans.keldoc: page 12 was drawn in part: frames have painted "
            "680 times a page's area, all that is allowed for the whole output");
  EXPECT_NE(alone.pages[11], alone.pages[12]);
  EXPECT_EQ(alone.pages[12], alone.pages[19]);
  for (const QString& jobs : {QStringLiteral("2"), QStringLiteral("8")}) {
    SCOPED_TRACE(jobs.toStdString());
    const Rendered shared = render(dir, jobs);
    EXPECT_EQ(shared.warnings, alone.warnings);
    ASSERT_EQ(shared.pages.size(), alone.pages.size());
    for (qsizetype page = 0; page < alone.pages.size(); ++page)
      EXPECT_TRUE(shared.pages[page] == alone.pages[page]) << "page " << page + 1;
  }
}

}  // namespace
}  // namespace keldoc::test
