#pragma once

#include <QLocale>
#include <QString>

class QApplication;

namespace keldoc {

// What both programs do before their window opens.

// Answers --help and --version on standard output and ends the program there; any other
// argument is left to the program. `files` describes the documents the program takes, empty
// for none.
void answerInformationOptions(QApplication& app, const QString& description,
                              const QString& files = {});

// Loads the translations for the locale: with Japanese, or no language at all, Qt's own
// Japanese texts, so that standard dialogs and buttons match the Japanese menus; with any
// other language, the program's English texts (catalogue `catalogue`, empty for none) and
// Qt's English dialogs.
void installTranslations(QApplication& app, const QLocale& locale, const QString& catalogue);

}  // namespace keldoc
