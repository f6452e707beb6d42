/*
 * Starts the viewer: answers information options, refuses unknown ones, sets up translations, icon
 * and fonts, then builds the window and hands it the decoded arguments. The window is shown, and
 * the event loop entered, only if FormCreate accepts them.
 */
#include <QCoreApplication>
#include <QIcon>
#include <cstdio>

#include "file_name.h"
#include "font_substitutions.h"
#include "kel_application.h"
#include "kel_doc_main.h"
#include "program_start.h"

int main(int argc, char** argv) {
  QCoreApplication::setApplicationVersion(QStringLiteral(KELDOC_VERSION));
  const keldoc::CommandLine line{
      QStringLiteral("KelDoc"), QStringLiteral("Shows and prints KelDoc documents."),
      QStringLiteral("The .keldoc document to show; further ones open in windows of their own.")};
  // Works from the raw arguments because no application object exists yet; the version must
  // already be set.
  keldoc::answerInformationOptions(argc, argv, line);
  keldoc::KelApplication app(argc, argv);
  // Zero means go on; any other status becomes the exit code.
  if (const int status = keldoc::refuseUnknownOptions(app, line)) return status;
  keldoc::installTranslations(app, QLocale::system(), QStringLiteral("keldoc"));
  QGuiApplication::setDesktopFileName(QStringLiteral("keldoc"));
  QApplication::setWindowIcon(
      QIcon::fromTheme(QStringLiteral("keldoc"), QIcon(QStringLiteral(":/icons/keldoc.svg"))));
  keldoc::installFontSubstitutions();
  const QStringList arguments = keldoc::decodedArguments(argc, argv);
  keldoc::TFKelDocMain window;
  // The message reads the first argument, so FormCreate may return false only for a non-empty
  // list.
  if (!window.FormCreate(arguments)) {
    std::fprintf(stderr, "keldoc: %s is not a .keldoc document; nothing was opened.\n",
                 qPrintable(keldoc::shownFileName(arguments.constFirst())));
    return keldoc::kNotADocumentStatus;
  }
  window.show();
  return app.exec();
}
