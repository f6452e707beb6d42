/*
 * Builds RegionalSettings from a QLocale or from fixed Japanese values. A Japanese locale gets the
 * fixed set and contributes its decimal separator alone; for other languages the names come from
 * Qt, and so do the formats unless the locale is C. Qt's format strings are translated in two
 * passes: one finds the separator in the short format, the next rewrites short and long formats
 * around it. Whatever is not assigned keeps the default given in the struct.
 */
#include "regional_settings.h"

#include <QLocale>

namespace keldoc {
namespace {

// QLocale numbers days from 1 for Monday to 7 for Sunday, so 7 is asked for first to put Sunday at
// index 0.
QStringList dayNames(const QLocale& locale, QLocale::FormatType type) {
  QStringList names;
  for (int day : {7, 1, 2, 3, 4, 5, 6}) names << locale.dayName(day, type);  // Sunday first
  return names;
}

QStringList monthNames(const QLocale& locale, QLocale::FormatType type) {
  QStringList names;
  for (int month = 1; month <= 12; ++month) names << locale.monthName(month, type);
  return names;
}

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The first character between the fields of a Qt format, outside quoted text: the separator
// that "/" or ":" stands for. Null when the fields are side by side.
QChar fieldSeparator(QStringView qtFormat) {
  // "dd.MM.yy" gives '.', while "d MMM yyyy" gives null because white space is skipped.
  bool quoted = false;
  for (QChar c : qtFormat) {
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c != u'\'' && !isAsciiLetter(c) && !c.isSpace()) return c;
  }
  return QChar();
}

// A Qt date or time format in the date-format language of the {date(...)} placeholder:
// fields become their specifiers, `separator` becomes `separatorSpecifier` ("/" or ":"), and
// any other text is quoted so that none of its letters reads as a specifier.
QString fromQtFormat(QStringView qtFormat, QChar separator, QChar separatorSpecifier) {
  QString out;
  QString literal;
  const auto flushLiteral = [&] {
    if (literal.isEmpty()) return;
    // A literal that holds a single quote is wrapped in double quotes, so that the quote inside
    // does not end it.
    const QChar quote = literal.contains(u'\'') ? u'"' : u'\'';
    out += quote + literal + quote;
    literal.clear();
  };
  for (qsizetype i = 0; i < qtFormat.size();) {
    const QChar c = qtFormat[i];
    if (c == u'\'') {
      // Quoted text, with '' standing for one quote.
      const qsizetype close = qtFormat.indexOf(u'\'', i + 1);
      if (close == i + 1) {
        literal += u'\'';
      } else {
        // With no closing quote, the rest of the format is taken as literal text.
        literal += qtFormat.mid(i + 1, (close < 0 ? qtFormat.size() : close) - i - 1);
      }
      i = close < 0 ? qtFormat.size() : close + 1;
      continue;
    }
    // The length of a run of one character picks the form of the field, so the run is consumed
    // whole.
    qsizetype run = 1;
    while (i + run < qtFormat.size() && qtFormat[i + run] == c) ++run;
    QString field;
    switch (c.unicode()) {
      case u'd':
        field = QString(std::min<qsizetype>(run, 4), u'd');
        break;
      case u'M':
        // Months become m and minutes n: "MM" gives "mm" and "mm" gives "nn".
        field = QString(std::min<qsizetype>(run, 4), u'm');
        break;
      case u'y':
        field = run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        break;
      // Both letters give the same specifier, so Qt's distinction between h and H is not carried
      // over.
      case u'h':
      case u'H':
        field = run == 1 ? QStringLiteral("h") : QStringLiteral("hh");
        break;
      case u'm':
        field = run == 1 ? QStringLiteral("n") : QStringLiteral("nn");
        break;
      case u's':
        field = run == 1 ? QStringLiteral("s") : QStringLiteral("ss");
        break;
      case u'z':
        field = run < 3 ? QStringLiteral("z") : QStringLiteral("zzz");
        break;
      case u'A':
      case u'a':
        field = QStringLiteral("ampm");
        break;
      // The space is still in `literal`, since text is flushed only by a field or separator:
      // "HH:mm:ss t" becomes "hh:nn:ss".
      case u't':
        // The time zone has no specifier: it and the space before it are left out.
        if (literal.endsWith(u' ')) literal.chop(1);
        i += run;
        continue;
      default:
        if (c == separator) {
          flushLiteral();
          out += QString(run, separatorSpecifier);
        } else {
          literal += qtFormat.mid(i, run);
        }
        i += run;
        continue;
    }
    // Pending text goes out before the field to keep the order. With '.' as separator, "dddd, d.
    // MMMM yyyy" becomes dddd', 'd/' 'mmmm' 'yyyy.
    flushLiteral();
    out += field;
    i += run;
  }
  // Text after the last field, such as a closing 日, is still pending here.
  flushLiteral();
  return out;
}

}  // namespace

// The short date format and the separators are not set here, so they stay at the struct's
// defaults.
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
  // An era has no end date; it lasts until the next one starts. 7 January 1989 is thus still 昭和
  // and the 8th is 平成. Entries must stay in date order.
  s.eras = {
      {QDate(1868, 9, 8), QStringLiteral("明治"), QStringLiteral("明")},
      {QDate(1912, 7, 30), QStringLiteral("大正"), QStringLiteral("大")},
      {QDate(1926, 12, 25), QStringLiteral("昭和"), QStringLiteral("昭")},
      {QDate(1989, 1, 8), QStringLiteral("平成"), QStringLiteral("平")},
      {QDate(2019, 5, 1), QStringLiteral("令和"), QStringLiteral("令")},
  };
  return s;
}

RegionalSettings RegionalSettings::fromSystemLocale() { return fromLocale(QLocale::system()); }

RegionalSettings RegionalSettings::fromLocale(const QLocale& locale) {
  if (locale.language() == QLocale::Japanese) {
    RegionalSettings s = japanese();
    s.decimalSeparator = locale.decimalPoint().at(0);
    return s;
  }
  RegionalSettings s;
  const QString decimal = locale.decimalPoint();
  // A decimal point that is not exactly one QChar cannot fit the field, so '.' stays.
  if (decimal.size() == 1) s.decimalSeparator = decimal.at(0);
  // The C locale names no formats of its own: it keeps the defaults above.
  if (locale.language() != QLocale::C) {
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    // The separators must be set before the formats below, which are translated with them. A null
    // one matches nothing, leaving such text quoted.
    s.dateSeparator = fieldSeparator(shortDate);
    s.timeSeparator = fieldSeparator(shortTime);
    s.shortDateFormat = fromQtFormat(shortDate, s.dateSeparator, u'/');
    // The long format is matched against the short format's separator; any other punctuation in it
    // becomes quoted text.
    s.longDateFormat = fromQtFormat(locale.dateFormat(QLocale::LongFormat), s.dateSeparator, u'/');
    s.shortTimeFormat = fromQtFormat(shortTime, s.timeSeparator, u':');
    s.longTimeFormat = fromQtFormat(locale.timeFormat(QLocale::LongFormat), s.timeSeparator, u':');
  }
  if (!locale.amText().isEmpty()) s.timeAMString = locale.amText();
  if (!locale.pmText().isEmpty()) s.timePMString = locale.pmText();
  // The C locale reads its names here too, because the lists have no defaults. Eras stay empty.
  s.shortDayNames = dayNames(locale, QLocale::ShortFormat);
  s.longDayNames = dayNames(locale, QLocale::LongFormat);
  s.shortMonthNames = monthNames(locale, QLocale::ShortFormat);
  s.longMonthNames = monthNames(locale, QLocale::LongFormat);
  return s;
}

}  // namespace keldoc
