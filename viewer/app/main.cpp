#include <QCoreApplication>
#include <QIcon>

#include "font_substitutions.h"
#include "kel_application.h"
#include "kel_doc_main.h"
#include "regional_settings.h"

int main(int argc, char** argv) {
  keldoc::KelApplication app(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("keldoc"));
  QApplication::setWindowIcon(
      QIcon::fromTheme(QStringLiteral("keldoc"), QIcon(QStringLiteral(":/keldoc.svg"))));
  keldoc::RegionalSettings::setCurrent(keldoc::RegionalSettings::fromSystemLocale());
  keldoc::installFontSubstitutions();
  keldoc::TFKelDocMain window;
  if (!window.FormCreate(QCoreApplication::arguments().mid(1))) return 0;
  window.show();
  return app.exec();
}
