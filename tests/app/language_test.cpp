#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "print_dialogs.h"
#include "program_start.h"
#include "system_printer.h"
#include "window_fixture.h"

namespace keldoc {
namespace {

// Run by their own ctest entries under LANG=ja_JP.UTF-8 and LANG=en_US.UTF-8, since the
// translations stay installed for the rest of the process; skipped elsewhere.
class Language : public WindowTest {
 protected:
  // The texts a user sees after the program's start under the environment's locale.
  QStringList visibleTexts() {
    installTranslations(application(), QLocale::system(), QStringLiteral("keldoc"));
    QDialogButtonBox buttons(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    startWindow();
    return {buttons.button(QDialogButtonBox::Open)->text(),
            buttons.button(QDialogButtonBox::Cancel)->text(),
            window->menuBar()->actions().value(0)->text(), child<QAction>("A_Open")->text()};
  }

  // The Print Setup dialog's title, labels and orientations, read while it is up.
  QStringList printSetupTexts() {
    SystemPrinter printer;
    printer.device().setOutputFileName(dir.filePath("out.pdf"));
    QStringList texts;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      poll.stop();
      texts << dialog->windowTitle();
      for (const QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
      for (const QRadioButton* button : dialog->findChildren<QRadioButton*>())
        texts << button->text();
      dialog->reject();
    });
    poll.start();
    executePrinterSetupDialog(nullptr, printer);
    return texts;
  }
};

TEST_F(Language, JapaneseDesktopGetsJapaneseStandardButtons) {
  if (QLocale::system().language() != QLocale::Japanese) GTEST_SKIP() << "needs LANG=ja_JP.UTF-8";
  EXPECT_EQ(visibleTexts(), QStringList({"開く", "キャンセル", "ファイル(&F)", "開く(&O)"}));
  EXPECT_EQ(printSetupTexts(),
            QStringList({"印刷設定", "プリンター:", "用紙:", "印刷の向き:", "縦", "横"}));
}

TEST_F(Language, OtherDesktopsGetEnglishThroughout) {
  if (QLocale::system().language() != QLocale::English) GTEST_SKIP() << "needs LANG=en_US.UTF-8";
  EXPECT_EQ(visibleTexts(), QStringList({"Open", "Cancel", "&File", "&Open..."}));
  EXPECT_EQ(
      printSetupTexts(),
      QStringList({"Print Setup", "Printer:", "Paper:", "Orientation:", "Portrait", "Landscape"}));
}

}  // namespace
}  // namespace keldoc
