#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

namespace keldoc {

// The user's regional settings and clock: what number conversion and the
// date placeholders depend on. Built from the system locale at start-up;
// tests build a fixed one.
struct RegionalSettings {
  struct Era {
    QDate start;           // first day of the era
    QString name;          // full name, e.g. 令和
    QString abbreviation;  // e.g. 令
  };

  QChar decimalSeparator = QLatin1Char('.');
  QChar dateSeparator = QLatin1Char('/');
  QChar timeSeparator = QLatin1Char(':');
  // Formats in the date-format language of the {date(...)} placeholder.
  QString shortDateFormat = QStringLiteral("yyyy/mm/dd");
  QString longDateFormat = QStringLiteral("yyyy/mm/dd");
  QString shortTimeFormat = QStringLiteral("h:nn");
  QString longTimeFormat = QStringLiteral("h:nn:ss");
  QString timeAMString = QStringLiteral("AM");
  QString timePMString = QStringLiteral("PM");
  QStringList shortDayNames;    // Sunday first, 7 entries
  QStringList longDayNames;     // Sunday first, 7 entries
  QStringList shortMonthNames;  // January first, 12 entries
  QStringList longMonthNames;   // January first, 12 entries
  QList<Era> eras;              // oldest first; empty where the calendar has none
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

  static RegionalSettings fromSystemLocale();
  // A locale's separators, formats and names; Japanese locales get japanese(), the C locale
  // the defaults above.
  static RegionalSettings fromLocale(const QLocale& locale);
  // The Japanese settings with their eras, as a Japanese desktop has them.
  static RegionalSettings japanese();
};

}  // namespace keldoc
