/*
 * Starts the converter: the command line is dealt with first, then the window is shown, with a
 * picture if one was given, and the event loop runs. The information options come before
 * QApplication, whose construction needs a display.
 */
#include <QApplication>
#include <QIcon>

#include "converter_window.h"
#include "program_start.h"

int main(int argc, char* argv[]) {
  QCoreApplication::setApplicationVersion(QStringLiteral(KELDOC_VERSION));
  const keldoc::CommandLine line{
      QStringLiteral("KelPress"),
      QStringLiteral("Saves a JPEG or BMP picture as a one-page KelDoc document."),
      QStringLiteral("The JPEG or BMP picture to open.")};
  keldoc::answerInformationOptions(argc, argv, line);
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("KelPress"));
  if (const int status = keldoc::refuseUnknownOptions(app, line)) return status;
  // Must precede the window, whose constructor looks up its tr() texts once.
  keldoc::installTranslations(app, QLocale::system(), QStringLiteral("kelpress"));
  QGuiApplication::setDesktopFileName(QStringLiteral("kelpress"));
  QApplication::setWindowIcon(
      QIcon::fromTheme(QStringLiteral("kelpress"), QIcon(QStringLiteral(":/icons/kelpress.svg"))));
  keldoc::TForm1 Form1;
  Form1.show();
  // A picture given on the command line, as a file manager's Open With passes it.
  const QStringList args = QCoreApplication::arguments();
  // args[0] is the program itself. A picture that fails to open gives an error box and leaves the
  // window usable.
  if (args.size() > 1) Form1.runCommand([&] { Form1.openPicture(args[1]); });
  return app.exec();
}
