#include <QDialogButtonBox>
#include <QMenuBar>
#include <QPushButton>

#include "program_start.h"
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
};

TEST_F(Language, JapaneseDesktopGetsJapaneseStandardButtons) {
  if (QLocale::system().language() != QLocale::Japanese) GTEST_SKIP() << "needs LANG=ja_JP.UTF-8";
  EXPECT_EQ(visibleTexts(), QStringList({"開く", "キャンセル", "ファイル(&F)", "開く(&O)"}));
}

TEST_F(Language, OtherDesktopsGetEnglishThroughout) {
  if (QLocale::system().language() != QLocale::English) GTEST_SKIP() << "needs LANG=en_US.UTF-8";
  EXPECT_EQ(visibleTexts(), QStringList({"Open", "Cancel", "&File", "&Open..."}));
}

}  // namespace
}  // namespace keldoc
