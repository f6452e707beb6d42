/*
 * Handles a program's command line and interface language around the creation of its application
 * object. answerInformationOptions comes before that object and ends the process for --help or
 * --version, else returns without output. refuseUnknownOptions and installTranslations need the
 * finished application. Both parsing functions build the same Parser, so they know the same
 * options.
 */
#include "program_start.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>

namespace keldoc {

namespace {

// Usage errors, as sysexits.h numbers them.
constexpr int kUsageStatus = 64;

// parser must stay the first member: members are initialised in declaration order, and the other
// two come from calls on it.
struct Parser {
  QCommandLineParser parser;
  QCommandLineOption help;
  QCommandLineOption version;

  explicit Parser(const CommandLine& line)
      : help(parser.addHelpOption()), version(parser.addVersionOption()) {
    parser.setApplicationDescription(line.description);
    if (!line.files.isEmpty())
      parser.addPositionalArgument(QStringLiteral("files"), line.files,
                                   QStringLiteral("[FILE...]"));
  }
};

}  // namespace

void answerInformationOptions(int& argc, char** argv, const CommandLine& line) {
  Parser options(line);
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  // Options unknown here may be Qt's own: the application takes those later.
  options.parser.parse(arguments);
  if (!options.parser.isSet(options.help) && !options.parser.isSet(options.version)) return;
  // The help's usage line names the program as the application object has it; a core
  // application needs no display.
  QCoreApplication::setApplicationName(line.name);
  // No second application object can meet this one, as both calls below exit the process; with
  // both options given, the help wins.
  QCoreApplication core(argc, argv);
  if (options.parser.isSet(options.help)) options.parser.showHelp();
  options.parser.showVersion();
}

int refuseUnknownOptions(const QApplication& app, const CommandLine& line) {
  Parser options(line);
  // parse only reports an error, where process would exit, so the caller gets the status. Qt has
  // already removed its own options from these arguments.
  if (options.parser.parse(app.arguments())) return 0;
  const QString program = QFileInfo(app.arguments().constFirst()).fileName();
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for the options it takes.\n", qPrintable(program),
               qPrintable(options.parser.errorText()), qPrintable(program));
  return kUsageStatus;
}

void installTranslations(QApplication& app, const QLocale& locale, const QString& catalogue) {
  const auto install = [&app](const QString& name, const QString& folder) {
    // An installed translator must outlive its use and Qt does not take ownership, so the
    // application is its parent; one that fails to load is deleted at once.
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
    // The suffix is fixed, so a German locale gets the English texts too.
    install(catalogue + QStringLiteral("_en"), QStringLiteral(":/translations"));
  }
}

}  // namespace keldoc
