#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "converter_window.h"
#include "error_box.h"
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

// KelPress's own texts follow the desktop's language too, under a title of its own.
std::pair<QString, QStringList> kelPressTexts() {
  installTranslations(application(), QLocale::system(), QStringLiteral("kelpress"));
  TForm1 form;
  return {form.windowTitle(),
          {form.File1->title(), form.A_Open->text(), form.Label2->text(), form.Label3->text()}};
}

TEST_F(Language, JapaneseDesktopGetsAJapaneseKelPress) {
  if (QLocale::system().language() != QLocale::Japanese) GTEST_SKIP() << "needs LANG=ja_JP.UTF-8";
  EXPECT_EQ(kelPressTexts(),
            std::pair(QStringLiteral("KelPress"),
                      QStringList({"ファイル(&F)", "開く(&O)", "保存画質：", "低画質高圧縮"})));
}

TEST_F(Language, OtherDesktopsGetAnEnglishKelPress) {
  if (QLocale::system().language() != QLocale::English) GTEST_SKIP() << "needs LANG=en_US.UTF-8";
  EXPECT_EQ(kelPressTexts(),
            std::pair(QStringLiteral("KelPress"),
                      QStringList({"&File", "&Open...", "Quality:", "Smaller file"})));
}

// The messages are English: the system's reason in them is too, whatever the locale's
// language (its own ctest entry provides a Japanese C library locale).
TEST_F(Language, JapaneseDesktopGetsErrorsInOneLanguage) {
  if (QLocale::system().language() != QLocale::Japanese) GTEST_SKIP() << "needs LANG=ja_JP.UTF-8";
  const QString missing = dir.filePath(QStringLiteral("missing"));
  QStringList messages;
  TForm1 form;
  form.showError = [&](const QString& message) { messages << message; };
  form.runCommand([&] { form.openPicture(missing + ".jpg"); });
  startWindow();
  window->LoadFromFile(missing + ".keldoc");
  waitForLoad();
  messages << errors;
  ASSERT_EQ(messages.size(), 2);
  for (const QString& message : messages) {
    SCOPED_TRACE(message.toStdString());
    EXPECT_TRUE(message.contains(missing));
    EXPECT_TRUE(
        std::all_of(message.begin(), message.end(), [](QChar c) { return c.unicode() < 0x3000; }));
  }
}

}  // namespace
}  // namespace keldoc
