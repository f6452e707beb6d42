#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <cmath>

#include "full_disk.h"
#include "print_fixture.h"
#include "system_printer.h"

namespace keldoc {
namespace {

// Output of a command-line tool; the test fails when it does not succeed.
QString runTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
  EXPECT_EQ(process.exitCode(), 0)
      << program.toStdString() << ": " << process.readAllStandardError().toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Answers the next modal dialog once it is up: adjust sets its controls, then
// it is accepted.
void answerModalDialog(std::function<void(QDialog&)> adjust) {
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, adjust] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll->stop();
    poll->deleteLater();
    adjust(*dialog);
    dialog->accept();
  });
  poll->start();
}

// pixels per millimetre at 300 dpi
constexpr double kPixelsPerMm = 300 / 25.4;

// Real output: the window's print command on the system printer writing a
// PDF file, as when the print dialog's "Print to File (PDF)" was chosen.
class PrintToPdf : public WindowTest {
 protected:
  PrintToPdf() : pdf(dir.filePath("out.pdf")) { printer.device().setOutputFileName(pdf); }

  void printDocument(const QByteArray& xml) {
    openDocument(xml);
    print();
  }
  void openDocument(const QByteArray& xml) {
    window = std::make_unique<TFKelDocMain>(
        recordingDesktop(), PrintServices{[this]() -> TNkPrinter& { return printer; },
                                          [this](QWidget*, TNkPrintDialog& dialog) {
                                            if (answer) answer(dialog);
                                            return true;
                                          },
                                          [](QWidget*) { return false; }});
    ASSERT_TRUE(window->FormCreate({writeFile("doc.keldoc", xml)}));
    waitForLoad();
  }
  void print() {
    QMetaObject::invokeMethod(child<QAction>("A_Print"), &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->busy(); }, 20000));
  }
  QString info() const { return runTool("pdfinfo", {pdf}); }
  // The first page rendered at 300 dpi in grey levels.
  QImage firstPage() const {
    runTool("pdftoppm", {"-r", "300", "-gray", "-singlefile", pdf, dir.filePath("page")});
    return QImage(dir.filePath("page.pgm"));
  }

  QString pdf;
  SystemPrinter printer;
  std::function<void(TNkPrintDialog&)> answer;
};

QByteArray textPages(const QByteArray& attributes, const QList<QByteArray>& texts) {
  QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<keldoc " + attributes + ">\n";
  for (const QByteArray& text : texts)
    xml += "<page><text x=\"20\" y=\"30\" width=\"150\" height=\"20\" size=\"14\">" + text +
           "</text></page>\n";
  return xml + "</keldoc>\n";
}

TEST_F(PrintToPdf, CopiesPaperTitleAndTextReachTheFile) {
  answer = [this](TNkPrintDialog& dialog) {
    dialog.Copies = 2;
    dialog.Collate = true;
    // Qt's dialog leaves its copy count on the printer.
    printer.device().setCopyCount(2);
  };
  printDocument(
      textPages("title=\"Own caption\"", {"First sheet 日本語", "Second sheet", "Third sheet"}));
  ASSERT_TRUE(errors.isEmpty()) << errors.value(0).toStdString();
  // The loop made the copies; the printer was asked for one.
  EXPECT_EQ(printer.device().copyCount(), 1);
  const QString information = info();
  EXPECT_TRUE(information.contains(QRegularExpression("Pages:\\s+6\n")))
      << information.toStdString();
  EXPECT_TRUE(information.contains(QRegularExpression("Page size:\\s+595 x 842 pts")))
      << information.toStdString();
  EXPECT_TRUE(information.contains(QRegularExpression("Title:\\s+KelDoc\n")))
      << information.toStdString();
  const QString text = runTool("pdftotext", {"-layout", pdf, "-"}).simplified();
  EXPECT_TRUE(text.contains(QRegularExpression(
      "First sheet 日本語.*Second sheet.*Third sheet.*First sheet.*Second sheet.*Third sheet")))
      << text.toStdString();
}

TEST_F(PrintToPdf, JisB5LandscapeSheet) {
  printDocument(documentXml(1, "papersize=\"13\" orientation=\"2\""));
  ASSERT_TRUE(errors.isEmpty()) << errors.value(0).toStdString();
  const QString information = info();
  // 257 x 182 mm
  EXPECT_TRUE(information.contains(QRegularExpression("Page size:\\s+729 x 516 pts")))
      << information.toStdString();
  EXPECT_TRUE(information.contains(QRegularExpression("Pages:\\s+1\n")));
}

TEST_F(PrintToPdf, ShapesLandAtTheirMillimetrePositions) {
  printDocument(
      "<keldoc><page>"
      "<rect x=\"20\" y=\"20\" width=\"50\" height=\"50\" fill=\"black\"/>"
      "<rect x=\"1\" y=\"1\" width=\"5\" height=\"5\" fill=\"black\"/>"
      "</page></keldoc>");
  ASSERT_TRUE(errors.isEmpty()) << errors.value(0).toStdString();
  // The sheet has no unprintable border, so nothing is shifted or clipped.
  EXPECT_EQ(printer.Offset(), QPoint(0, 0));
  const QImage page = firstPage();
  ASSERT_EQ(page.width(), 2480);
  const auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
  const int middle = int(45 * kPixelsPerMm);
  int left = 0;
  while (left < page.width() && !dark(left, middle)) ++left;
  int right = left;
  while (right < page.width() && dark(right, middle)) ++right;
  int top = 0;
  while (top < page.height() && !dark(middle, top)) ++top;
  EXPECT_NEAR(left, 20 * kPixelsPerMm, 1);
  EXPECT_NEAR(right, 70 * kPixelsPerMm, 1);
  EXPECT_NEAR(top, 20 * kPixelsPerMm, 1);
  // Inside the 10-point margin Qt would otherwise leave.
  EXPECT_TRUE(dark(int(3 * kPixelsPerMm), int(3 * kPixelsPerMm)));
  EXPECT_FALSE(dark(int(10 * kPixelsPerMm), int(10 * kPixelsPerMm)));
}

TEST_F(PrintToPdf, UnwritableFileIsReportedAndPrintStaysEnabled) {
  const QString path = dir.filePath("missing-folder/out.pdf");
  printer.device().setOutputFileName(path);
  printDocument(documentXml(2));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(path)) << errors[0].toStdString();
  EXPECT_TRUE(child<QAction>("A_Print")->isEnabled());
}

// The disk fills while the PDF is written: the PDF that was there stays whole, and the message
// gives the file and the system's reason.
TEST_F(PrintToPdf, FullDiskLeavesTheOldPdfWhole) {
  test::FullDisk disk;
  const QString old = disk.putOldFile(QStringLiteral("out.pdf"), "%PDF old");
  disk.fill();
  printer.device().setOutputFileName(old);
  openDocument(documentXml(2));
  disk.run([&] { print(); });
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("Cannot write \"%1\"").arg(old)))
      << errors[0].toStdString();
  EXPECT_TRUE(errors[0].contains(disk.reason())) << errors[0].toStdString();
  QFile file(old);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "%PDF old");
}

// Qt's own print dialog, answered as a user would.
TEST_F(PrintToPdf, PrintDialogHandsRangeAndCopiesToTheLoop) {
  application();
  TNkPrintDialog dialog;
  dialog.MaxPage = 5;
  dialog.ToPage = 5;
  dialog.Copies = 3;
  dialog.Collate = false;
  dialog.PrintRange = TNkPrintDialog::prPageNums;
  dialog.FromPage = 2;
  dialog.ToPage = 4;
  dialog.Reverse = true;
  answerModalDialog([](QDialog&) {});
  ASSERT_TRUE(executePrintDialog(nullptr, printer, dialog));
  EXPECT_EQ(dialog.PrintRange, TNkPrintDialog::prPageNums);
  EXPECT_EQ(dialog.FromPage, 2);
  EXPECT_EQ(dialog.ToPage, 4);
  EXPECT_EQ(dialog.PageList, "2-4");
  EXPECT_EQ(dialog.Copies, 3);
  EXPECT_FALSE(dialog.Collate);
  EXPECT_TRUE(dialog.Reverse);
  // Paper and orientation stay as the dialog found them.
  EXPECT_FALSE(dialog.PaperChosen);
  EXPECT_FALSE(dialog.OrientationChosen);
}

TEST_F(PrintToPdf, SetupDialogSetsPaperAndOrientation) {
  application();
  answerModalDialog([](QDialog& dialog) {
    auto* papers = dialog.findChild<QComboBox*>("Papers");
    papers->setCurrentIndex(papers->findData(QVariant::fromValue(QPageSize(QPageSize::JisB5))));
    dialog.findChild<QRadioButton*>("Landscape")->setChecked(true);
  });
  ASSERT_TRUE(executePrinterSetupDialog(nullptr, printer));
  const QPageLayout layout = printer.device().pageLayout();
  EXPECT_EQ(layout.pageSize().id(), QPageSize::JisB5);
  EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
  EXPECT_EQ(layout.margins(), layout.minimumMargins());
  EXPECT_EQ(printer.device().outputFileName(), pdf);
}

}  // namespace
}  // namespace keldoc
