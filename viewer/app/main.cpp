#include <QCoreApplication>
#include <QIcon>

#include "file_name.h"
#include "font_substitutions.h"
#include "kel_application.h"
#include "kel_doc_main.h"

int main(int argc, char** argv) {
  keldoc::KelApplication app(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("keldoc"));
  QApplication::setWindowIcon(
      QIcon::fromTheme(QStringLiteral("keldoc"), QIcon(QStringLiteral(":/keldoc.svg"))));
  keldoc::installFontSubstitutions();
  keldoc::TFKelDocMain window;
  if (!window.FormCreate(keldoc::decodedArguments(argc, argv))) return 0;
  window.show();
  return app.exec();
}
