/*
 * Turns a format string into text in one pass from left to right: runs of specifier letters become
 * numbers or regional names, and quoted text and other characters are copied. A specifier that
 * stands for a whole regional date or time sends that format through append again, one level
 * deeper and into the same output. A false from either level ends the run, and the caller then
 * gets no text at all.
 */
#include "date_format.h"

#include <algorithm>

namespace keldoc {
namespace {

bool startsWith(QStringView text, qsizetype at, QStringView word) {
  return text.mid(at).startsWith(word, Qt::CaseInsensitive);
}

// Only a to z change, whatever the locale, so letters outside ASCII are never specifiers and are
// copied as text.
char16_t upperAscii(QChar c) {
  const char16_t u = c.unicode();
  return u >= 'a' && u <= 'z' ? char16_t(u - 'a' + 'A') : u;
}

bool isAsciiLetter(char16_t upper) { return upper >= 'A' && upper <= 'Z'; }

// One run through a format; the regional date and time formats that it names are run
// through once more, and what those name in turn gives nothing.
class Formatter {
 public:
  Formatter(const QDateTime& when, const RegionalSettings& settings)
      : date_(when.date()), time_(when.time()), settings_(settings) {}

  bool append(QStringView format, int level = 1);
  const QString& result() const { return out_; }

 private:
  // The era of the date, or null before the first one.
  const RegionalSettings::Era* era() const;
  // The width is a minimum: 7 in 2 digits gives 07, while 2024 in 1 digit stays 2024.
  void number(int value, int digits) {
    out_ += QString::number(value).rightJustified(digits, u'0');
  }
  // At level 2 the named format is skipped and counts as done, so a regional format that names
  // itself cannot recurse without end.
  bool nested(const QString& format, int level) { return level >= 2 || append(format, level + 1); }
  bool twelveHourClockAhead(QStringView format, qsizetype from) const;
  // Appends an am/pm marker starting at format[at]; returns the code units it took, or 0.
  qsizetype amPm(QStringView format, qsizetype at);

  QDate date_;
  QTime time_;
  const RegionalSettings& settings_;
  QString out_;
  bool twelveHour_ = false;
};

// The last match wins, so the eras must be listed by ascending start for the latest one to be
// found.
const RegionalSettings::Era* Formatter::era() const {
  const RegionalSettings::Era* found = nullptr;
  for (const auto& era : settings_.eras) {
    if (era.start <= date_) found = &era;
  }
  return found;
}

// Tells whether an hour is on the 12-hour clock by looking past it for an am/pm marker. Quoted
// text is skipped, and another H ends the search because a later marker belongs to that hour: at
// 15:00, "h h am/pm" gives "15 3 pm".
bool Formatter::twelveHourClockAhead(QStringView format, qsizetype from) const {
  QChar quote;
  for (qsizetype i = from; i < format.size(); ++i) {
    const QChar c = format[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (upperAscii(c) == 'H') {
      return false;
    } else if (upperAscii(c) == 'A') {
      return startsWith(format, i, u"am/pm") || startsWith(format, i, u"a/p") ||
             startsWith(format, i, u"ampm");
    }
  }
  return false;
}

qsizetype Formatter::amPm(QStringView format, qsizetype at) {
  const bool afternoon = time_.hour() >= 12;
  // These two keep the letter case written in the format.
  if (startsWith(format, at, u"am/pm")) {
    // The half is cut from the format itself: at 15:00, "AM/pm" yields "pm", from offset 3.
    out_ += format.mid(at + (afternoon ? 3 : 0), 2);
    return 5;
  }
  if (startsWith(format, at, u"a/p")) {
    out_ += format.mid(at + (afternoon ? 2 : 0), 1);
    return 3;
  }
  if (startsWith(format, at, u"ampm")) {
    out_ += afternoon ? settings_.timePMString : settings_.timeAMString;
    return 4;
  }
  return 0;
}

bool Formatter::append(QStringView format, int level) {
  const int dayIndex = date_.dayOfWeek() % 7;  // Sunday first
  char16_t lastToken = ' ';
  twelveHour_ = false;
  qsizetype i = 0;
  while (i < format.size()) {
    const QChar c = format[i];
    char16_t token = upperAscii(c);
    // Only letters replace lastToken, so the colon in "h:m" does not hide the hour. The minutes
    // are remembered as N, so in "h:m:m" the second m is a month again.
    if (isAsciiLetter(token)) {
      // m right after an hour means minutes.
      if (token == 'M' && lastToken == 'H') token = 'N';
      lastToken = token;
    }
    // A run of one specifier letter, in any letter case, is one specifier.
    qsizetype count = 1;
    // The run is compared with the letter as written and not with token, which may be N for an m.
    // Characters outside this set keep a count of 1.
    if (QStringView(u"YGEMDHNSZTC").contains(QChar(token))) {
      while (i + count < format.size() && upperAscii(format[i + count]) == upperAscii(c)) ++count;
    }
    switch (token) {
      case 'Y':
        if (count <= 2)
          number(date_.year() % 100, 2);
        else
          number(date_.year(), 4);
        break;
      case 'G':
      case 'E':
        // Without eras, G writes nothing and E the calendar year. With them, the year in which an
        // era starts counts as 1: for a start in 2019, 2024 becomes 6, or 06 with "ee".
        if (settings_.eras.isEmpty()) {
          if (token == 'E') number(date_.year(), count == 1 ? 1 : 2);
        } else if (const RegionalSettings::Era* e = era()) {
          if (token == 'G')
            out_ += count == 1 ? e->abbreviation : e->name;
          else
            number(date_.year() - e->start.year() + 1, count == 1 ? 1 : 2);
        } else {
          return false;
        }
        break;
      case 'M':
        // One or two letters set the minimum width, so March is 3 or 03. For names, value() gives
        // an empty string when the list is too short.
        if (count <= 2)
          number(date_.month(), int(count));
        else if (count == 3)
          out_ += settings_.shortMonthNames.value(date_.month() - 1);
        else
          out_ += settings_.longMonthNames.value(date_.month() - 1);
        break;
      case 'D':
        if (count <= 2)
          number(date_.day(), int(count));
        else if (count == 3)
          out_ += settings_.shortDayNames.value(dayIndex);
        else if (count == 4)
          out_ += settings_.longDayNames.value(dayIndex);
        else if (!nested(count == 5 ? settings_.shortDateFormat : settings_.longDateFormat, level))
          return false;
        break;
      case 'H': {
        int hour = time_.hour();
        // The flag covers a marker already passed, the search one still to come. Hours 0 and 12
        // both become 12, and 15 becomes 3.
        if (twelveHour_ || twelveHourClockAhead(format, i + count))
          hour = hour % 12 == 0 ? 12 : hour % 12;
        number(hour, int(std::min<qsizetype>(count, 2)));
        break;
      }
      case 'N':
        number(time_.minute(), int(std::min<qsizetype>(count, 2)));
        break;
      case 'S':
        number(time_.second(), int(std::min<qsizetype>(count, 2)));
        break;
      case 'Z':
        // Two letters count as one: 7 milliseconds give 7 for "z" and "zz", and 007 from three
        // letters on.
        number(time_.msec(), count < 3 ? 1 : 3);
        break;
      case 'T':
        if (!nested(count == 1 ? settings_.shortTimeFormat : settings_.longTimeFormat, level))
          return false;
        break;
      case 'C':
        if (!nested(settings_.shortDateFormat, level)) return false;
        // The time is left out at exactly midnight, to the millisecond.
        if (time_ != QTime(0, 0)) {
          out_ += u' ';
          if (!nested(settings_.longTimeFormat, level)) return false;
        }
        break;
      case 'A':
        // Tokens starting with A have fixed lengths and mixed letters, so this case moves i itself
        // and skips the common step by count at the end of the loop.
        if (const qsizetype taken = amPm(format, i)) {
          // Later hours cannot find this marker by looking ahead, so the flag carries it to them.
          twelveHour_ = true;
          i += taken;
          continue;
        }
        if (startsWith(format, i, u"aaaa")) {
          out_ += settings_.longDayNames.value(dayIndex);
          i += 4;
        } else if (startsWith(format, i, u"aaa")) {
          out_ += settings_.shortDayNames.value(dayIndex);
          i += 3;
        } else {
          out_ += c;
          ++i;
        }
        continue;
      case '/':
        if (!settings_.dateSeparator.isNull()) out_ += settings_.dateSeparator;
        break;
      case ':':
        if (!settings_.timeSeparator.isNull()) out_ += settings_.timeSeparator;
        break;
      case '\'':
      case '"': {
        // Quoted text as it stands; an unclosed quote runs to the end.
        const qsizetype close = format.indexOf(c, i + 1);
        // Only the same kind of quote closes the text, so an apostrophe between double quotes is
        // copied.
        const qsizetype end = close < 0 ? format.size() : close;
        out_ += format.mid(i + 1, end - i - 1);
        i = close < 0 ? end : end + 1;
        continue;
      }
      default:
        out_ += c;
        break;
    }
    i += count;
  }
  return true;
}

}  // namespace

std::optional<QString> FormatDateTime(QStringView format, const QDateTime& when,
                                      const RegionalSettings& settings) {
  Formatter formatter(when, settings);
  // Text written before the failure is dropped with the formatter.
  if (!formatter.append(format)) return std::nullopt;
  return formatter.result();
}

}  // namespace keldoc
