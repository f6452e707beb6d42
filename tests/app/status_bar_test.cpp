#include <QStatusBar>

#include "print_fixture.h"

namespace keldoc {
namespace {

using StatusBar = PrintTest;

// The status bar says why a file did not open or which page a limit cut: the progress bar
// shows only while a job runs, beside the message.
TEST_F(StatusBar, ProgressBarShowsOnlyWhileAJobRuns) {
  open(3);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QProgressBar* bar = progressBar();
  EXPECT_FALSE(bar->isVisible());
  QList<bool> shownDuringJob;
  QObject::connect(bar, &QProgressBar::valueChanged, [&] { shownDuringJob << bar->isVisible(); });
  print();
  EXPECT_EQ(printer.job(), "begin:KelDoc p1 newpage p2 newpage p3 end");
  ASSERT_FALSE(shownDuringJob.isEmpty());
  EXPECT_EQ(shownDuringJob, QList<bool>(shownDuringJob.size(), true));
  EXPECT_FALSE(bar->isVisible());

  dialogAnswers = {writeFile("page.html", "<html><page/></html>")};
  run("A_Open");
  waitForLoad();
  const QString message = window->statusBar()->currentMessage();
  EXPECT_TRUE(message.contains("page.html"));
  EXPECT_FALSE(bar->isVisible());
}

}  // namespace
}  // namespace keldoc
