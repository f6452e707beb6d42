#include "program_start.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QTranslator>

namespace keldoc {

void answerInformationOptions(QApplication& app, const QString& description, const QString& files) {
  QCommandLineParser parser;
  parser.setApplicationDescription(description);
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  if (!files.isEmpty())
    parser.addPositionalArgument(QStringLiteral("files"), files, QStringLiteral("[FILE...]"));
  // Other options are not refused here: the program's own rules decide about them.
  parser.parse(app.arguments());
  if (parser.isSet(help)) parser.showHelp();
  if (parser.isSet(version)) parser.showVersion();
}

void installTranslations(QApplication& app, const QLocale& locale, const QString& catalogue) {
  const auto install = [&app](const QString& name, const QString& folder) {
    auto* translator = new QTranslator(&app);
    if (translator->load(name, folder))
      QApplication::installTranslator(translator);
    else
      delete translator;
  };
  const QLocale::Language language = locale.language();
  if (language == QLocale::Japanese || language == QLocale::C || language == QLocale::AnyLanguage) {
    install(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  } else if (!catalogue.isEmpty()) {
    install(catalogue + QStringLiteral("_en"), QStringLiteral(":/translations"));
  }
}

}  // namespace keldoc
