/*
 * Supplies the names, patterns and separators for writing dates, times and decimals, either as a
 * fixed Japanese set or from the system locale. One shared instance is filled from the system
 * locale on first access. Both current and setCurrent work on that instance, so a replacement also
 * shows through references handed out earlier.
 */
#include "regional_settings.h"

#include <QLocale>

namespace keldoc {
namespace {

QStringList dayNames(const QLocale& locale, QLocale::FormatType type) {
  QStringList names;
  // Qt numbers weekdays from 1 for Monday to 7 for Sunday, so Saturday ends up at index 6.
  for (int day : {7, 1, 2, 3, 4, 5, 6}) names << locale.dayName(day, type);  // Sunday first
  return names;
}

QStringList monthNames(const QLocale& locale, QLocale::FormatType type) {
  QStringList names;
  for (int month = 1; month <= 12; ++month) names << locale.monthName(month, type);
  return names;
}

RegionalSettings& currentSettings() {
  static RegionalSettings settings = RegionalSettings::fromSystemLocale();
  return settings;
}

}  // namespace

RegionalSettings RegionalSettings::japanese() {
  RegionalSettings s;
  s.longDateFormat = QStringLiteral("yyyy'年'm'月'd'日'");
  s.shortTimeFormat = QStringLiteral("h:nn");
  s.longTimeFormat = QStringLiteral("h:nn:ss");
  s.timeAMString = QStringLiteral("午前");
  s.timePMString = QStringLiteral("午後");
  s.shortDayNames = {"日", "月", "火", "水", "木", "金", "土"};
  s.longDayNames = {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"};
  for (int month = 1; month <= 12; ++month) {
    s.shortMonthNames << QStringLiteral("%1月").arg(month);
    s.longMonthNames << QStringLiteral("%1月").arg(month);
  }
  // Entries run in ascending order of their first day; the day before a start still belongs to the
  // preceding era.
  s.eras = {
      {QDate(1868, 9, 8), QStringLiteral("明治"), QStringLiteral("明")},
      {QDate(1912, 7, 30), QStringLiteral("大正"), QStringLiteral("大")},
      {QDate(1926, 12, 25), QStringLiteral("昭和"), QStringLiteral("昭")},
      {QDate(1989, 1, 8), QStringLiteral("平成"), QStringLiteral("平")},
      {QDate(2019, 5, 1), QStringLiteral("令和"), QStringLiteral("令")},
  };
  return s;
}

RegionalSettings RegionalSettings::fromSystemLocale() {
  const QLocale locale = QLocale::system();
  // A Japanese system takes only its decimal separator from the locale; names, patterns and eras
  // come from the fixed set.
  if (locale.language() == QLocale::Japanese) {
    RegionalSettings s = japanese();
    s.decimalSeparator = locale.decimalPoint().at(0);
    return s;
  }
  // Patterns and eras are not filled from the locale here and keep the defaults of a new object,
  // as does a separator that is not exactly one character long.
  RegionalSettings s;
  const QString decimal = locale.decimalPoint();
  if (decimal.size() == 1) s.decimalSeparator = decimal.at(0);
  if (!locale.amText().isEmpty()) s.timeAMString = locale.amText();
  if (!locale.pmText().isEmpty()) s.timePMString = locale.pmText();
  s.shortDayNames = dayNames(locale, QLocale::ShortFormat);
  s.longDayNames = dayNames(locale, QLocale::LongFormat);
  s.shortMonthNames = monthNames(locale, QLocale::ShortFormat);
  s.longMonthNames = monthNames(locale, QLocale::LongFormat);
  return s;
}

const RegionalSettings& RegionalSettings::current() { return currentSettings(); }

void RegionalSettings::setCurrent(RegionalSettings settings) { currentSettings() = std::move(settings); }

}  // namespace keldoc
