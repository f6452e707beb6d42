#include <QCoreApplication>

#include "font_substitutions.h"
#include "kel_application.h"
#include "kel_doc_main.h"

int main(int argc, char** argv) {
  keldoc::KelApplication app(argc, argv);
  keldoc::installFontSubstitutions();
  keldoc::TFKelDocMain window;
  if (!window.FormCreate(QCoreApplication::arguments().mid(1))) return 0;
  window.show();
  return app.exec();
}
