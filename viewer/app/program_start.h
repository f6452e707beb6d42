#pragma once

#include <QLocale>
#include <QString>

class QApplication;

namespace keldoc {

// What both programs do before their window opens.

// The command line a program takes besides Qt's own options: --help, --version and, where
// `files` describes them, file names.
struct CommandLine {
  // As --version shows it.
  QString name;
  QString description;
  QString files;
};

// Answers --help and --version on standard output and ends the program there. Runs before
// the application object is made, so that it needs no display.
void answerInformationOptions(int& argc, char** argv, const CommandLine& line);

// Once the application has taken Qt's own options: says on standard error why an option the
// program does not take is wrong and returns the usage error status (64); 0 when all is well.
int refuseUnknownOptions(const QApplication& app, const CommandLine& line);

// The status a program ends with when a file it was given is not one it reads.
inline constexpr int kNotADocumentStatus = 2;

// Loads the translations for the locale: with Japanese, or no language at all, Qt's own
// Japanese texts, so that standard dialogs and buttons match the Japanese menus; with any
// other language, the program's English texts (catalogue `catalogue`, empty for none) and
// Qt's English dialogs.
void installTranslations(QApplication& app, const QLocale& locale, const QString& catalogue);

}  // namespace keldoc
