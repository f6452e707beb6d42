#include <QApplication>
#include <QIcon>

#include "converter_window.h"
#include "program_start.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("KelPress"));
  QCoreApplication::setApplicationVersion(QStringLiteral(KELDOC_VERSION));
  keldoc::answerInformationOptions(
      app, QStringLiteral("Saves a JPEG or BMP picture as a one-page KelDoc document."));
  keldoc::installTranslations(app, QLocale::system(), {});
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/kelpress.svg")));
  keldoc::TForm1 Form1;
  Form1.show();
  return app.exec();
}
