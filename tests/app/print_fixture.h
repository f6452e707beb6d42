#pragma once

#include <QAction>
#include <QMetaObject>
#include <QPageSize>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "error.h"
#include "print_dialogs.h"
#include "printer.h"
#include "recording_surface.h"
#include "window_fixture.h"

namespace keldoc {

// A printer that logs every operation as one word ("apply", "newpage"...) and
// draws each sheet onto its own RecordingSurface.
class RecordingPrinter : public TNkPrinter {
 public:
  bool installed = true;
  // The printer has gone and a replacement is at hand.
  bool gone = false;
  QList<int> papers{8, 9, 11, 12, 13};
  TNkPrintCaps caps = nkPcCollate;
  QPoint dpi{600, 600};
  QPoint offset{0, 0};
  // Newpage fails where this sheet (1-based) would start; 0: never.
  int failingSheet = 0;

  // The thread that ran the last job; a job waits at its start for `held` to be released.
  QThread* jobThread = nullptr;
  bool holdJobs = false;
  QSemaphore held;

  // The paper last set.
  QString paper = QStringLiteral("A4");

  QStringList log;
  std::vector<std::unique_ptr<RecordingSurface>> sheets;

  std::optional<QString> ReplaceMissingPrinter() override {
    if (!gone) return std::nullopt;
    gone = false;
    log << "replaced";
    return QStringLiteral("the test printer was replaced");
  }
  bool HasPaperSizeNumber(int sizeNumber) override {
    requireInstalled();
    return papers.contains(sizeNumber);
  }
  void setPaperSizeNumber(int sizeNumber) override {
    if (!HasPaperSizeNumber(sizeNumber)) throw Error(QStringLiteral("No such paper."));
    log << QStringLiteral("paper:%1").arg(sizeNumber);
    paper = QPageSize::name(QPageSize::id(sizeNumber));
  }
  QString PaperName() override { return paper; }
  void setOrientation(TNkOrientation orientation) override {
    requireInstalled();
    log << (orientation == nkOrPortrait ? "portrait" : "landscape");
  }
  TNkPrintCaps PrintCaps() override {
    requireInstalled();
    return caps;
  }
  void setCollate(bool collate) override {
    if (!(caps & nkPcCollate)) throw Error(QStringLiteral("This printer cannot collate."));
    log << (collate ? "collate" : "nocollate");
  }
  void ApplySettings() override {
    requireInstalled();
    log << "apply";
  }
  QPoint DPI() override { return dpi; }
  QPoint Offset() override { return offset; }
  void BeginDoc(const QString& title) override {
    requireInstalled();
    log << QStringLiteral("begin:%1").arg(title);
    jobThread = QThread::currentThread();
    if (holdJobs) held.tryAcquire(1, 20000);
    sheets.clear();
    sheets.push_back(std::make_unique<RecordingSurface>(dpi.y()));
  }
  void Newpage() override {
    if (int(sheets.size()) + 1 == failingSheet)
      throw Error(QStringLiteral("The test printer jammed before sheet %1.").arg(failingSheet));
    logProbes();
    log << "newpage";
    sheets.push_back(std::make_unique<RecordingSurface>(dpi.y()));
  }
  void EndDoc() override {
    logProbes();
    log << "end";
  }
  void Abort() noexcept override {
    logProbes();
    log << "abort";
  }
  DrawingSurface& Canvas() override { return *sheets.back(); }

  // The log from the last job's start, words separated by spaces.
  QString job() const {
    const qsizetype begin = log.lastIndexOf(QRegularExpression(QStringLiteral("^begin:.*")));
    return begin < 0 ? QString() : log.mid(begin).join(u' ');
  }

 private:
  // Each page's probe, a text "p<page number>", as "p<number>" when its sheet is done.
  void logProbes() {
    if (sheets.empty()) return;
    for (const QString& call : sheets.back()->calls()) {
      static const QRegularExpression probe(QStringLiteral("^drawtext \"(p\\d+)\""));
      if (const QRegularExpressionMatch found = probe.match(call); found.hasMatch())
        log << found.captured(1);
    }
  }

  void requireInstalled() const {
    if (!installed) throw Error(QStringLiteral("No printer is installed."));
  }
};

// A window printing on a RecordingPrinter, with both dialogs answered by the
// test.
class PrintTest : public WindowTest {
 protected:
  // Opens a document of `pages` pages with the given root attributes and a
  // probe on every page. The probe is in the file: the window draws the book on
  // worker threads as soon as it has it, so the book is never changed after.
  void open(int pages, const QByteArray& attributes = {}) {
    QByteArray xml = documentXml(pages, attributes);
    xml.replace("</page>", "<text x=\"25.4\" y=\"25.4\">p{page}</text></page>");
    window = std::make_unique<TFKelDocMain>(recordingDesktop(), recordingPrinting());
    started = window->FormCreate({writeFile("doc.keldoc", xml)});
    ASSERT_TRUE(started);
    waitForLoad();
  }

  PrintServices recordingPrinting() {
    return {[this]() -> TNkPrinter& { return printer; },
            [this](QWidget*, TNkPrintDialog& dialog) {
              shownDialog = dialog;
              logAtDialog = printer.log;
              if (!confirmPrint) return false;
              if (answerPrint) answerPrint(dialog);
              return true;
            },
            [this](QWidget*) {
              ++setupShown;
              return confirmSetup;
            }};
  }

  // Triggers a command through the event loop, as a click does, so that an
  // error it throws reaches the error box.
  void run(const char* action) {
    QMetaObject::invokeMethod(child<QAction>(action), &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::processEvents();
  }
  // Prints as the Print command does and waits for the job's end.
  void print() {
    run("A_Print");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->busy(); }, 20000));
  }
  QProgressBar* progressBar() const { return child<QProgressBar>("ProgressBar1"); }
  bool enabled(const char* action) const { return child<QAction>(action)->isEnabled(); }

  RecordingPrinter printer;
  bool confirmPrint = true;
  std::function<void(TNkPrintDialog&)> answerPrint;
  std::optional<TNkPrintDialog> shownDialog;
  QStringList logAtDialog;
  bool confirmSetup = true;
  int setupShown = 0;
};

}  // namespace keldoc
