/*
 * Pins the text that FormatDateTime and KelDateReplace give for fixed moments under Japanese,
 * plain and locale-based settings. The first tests call the formatter through a small helper,
 * while the fixture's tests go through the placeholder and take the time from the settings' clock.
 * That clock is replaced by a fixed one, so the expectations do not depend on the day of the run.
 */
#include "date_format.h"

#include <gtest/gtest.h>

#include "placeholders.h"

namespace keldoc {
namespace {

// Month, day, minute and second have one digit and the milliseconds two, so missing zero padding
// shows. Hour 14 tells the 24-hour clock from the 12-hour one.
const QDateTime kTuesdayAfternoon(QDate(2024, 3, 5), QTime(14, 7, 9, 45));

// A format without a result becomes a marker text, so a comparison fails readably instead of
// reading an empty optional.
QString format(const QString& f, const QDateTime& when = kTuesdayAfternoon,
               const RegionalSettings& settings = RegionalSettings::japanese()) {
  return FormatDateTime(f, when, settings).value_or(QStringLiteral("<cannot be applied>"));
}

struct FormatCase {
  const char* format;
  const char* expected;
};

TEST(DateFormat, JapaneseSettingsAtAFixedTime) {
  // An am/pm marker also changes an hour that stands before it, so "h:nn am/pm" gives 2:07 and the
  // formatter has to look ahead. Quoted text is copied without its quotes, and an unclosed quote
  // runs to the end.
  const FormatCase cases[] = {
      {"yyyy/mm/dd", "2024/03/05"},
      {"YYYY-M-D", "2024-3-5"},
      {"yy y yyy", "24 24 2024"},
      {"mmm mmmm", "3月 3月"},
      {"ddd dddd aaa aaaa", "火 火曜日 火 火曜日"},
      {"ddddd", "2024/03/05"},
      {"dddddd", "2024年3月5日"},
      {"g gg e ee", "令 令和 6 06"},
      {"gge'年'm'月'd'日'", "令和6年3月5日"},
      {"hh:nn:ss.zzz z", "14:07:09.045 45"},
      {"h:mm", "14:07"},        // m after an hour is minutes
      {"h 'x' mm", "14 x 07"},  // quoted text does not interrupt that
      {"m h", "3 14"},
      {"h:nn am/pm", "2:07 pm"},
      {"AM/PM hh", "PM 02"},
      {"h A/P", "2 P"},
      {"ampm h:nn", "午後 2:07"},
      {"h aaa a/p", "14 火 p"},  // a day name before the marker keeps this hour on 24 hours
      {"t / tt", "14:07 / 14:07:09"},
      {"c", "2024/03/05 14:07:09"},
      {"\"yyyy\" - 'mm'", "yyyy - mm"},
      {"yyyy 'unclosed", "2024 unclosed"},
      {"[x]", "[x]"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(format(QString::fromUtf8(c.format)), QString::fromUtf8(c.expected)) << c.format;
  }
}

TEST(DateFormat, MidnightAndMorning) {
  const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0));
  // The short form drops the time only at exactly midnight. One millisecond later it is shown,
  // even though the printed seconds are still 0:00:00.
  EXPECT_EQ(format("c", midnight), "2024/03/05");
  EXPECT_EQ(format("h am/pm ampm", midnight), "12 am 午前");
  EXPECT_EQ(format("c", midnight.addMSecs(1)), "2024/03/05 0:00:00");
}

// The first year of an era counts as 1, so 1912 is 1912 - 1868 + 1 = 45 on 29 July and 1 from the
// next day on.
TEST(DateFormat, JapaneseErasChangeOnTheirFirstDay) {
  const FormatCase cases[] = {
      {"1868-09-08", "明治1"},  {"1912-07-29", "明治45"}, {"1912-07-30", "大正1"},
      {"1926-12-25", "昭和1"},  {"1989-01-07", "昭和64"}, {"1989-01-08", "平成1"},
      {"2019-04-30", "平成31"}, {"2019-05-01", "令和1"},
  };
  for (const FormatCase& c : cases) {
    // The first field holds an ISO date here, not a format.
    const QDateTime day(QDate::fromString(c.format, Qt::ISODate), QTime(12, 0));
    EXPECT_EQ(format("gge", day), QString::fromUtf8(c.expected)) << c.format;
  }
}

TEST(DateFormat, EraBeforeTheFirstCannotBeApplied) {
  const QDateTime edo(QDate(1850, 1, 2), QTime(9, 0));
  // One era code without an era makes the whole format fail, even if the rest, such as yyyy, could
  // be applied.
  EXPECT_FALSE(FormatDateTime(u"gg", edo, RegionalSettings::japanese()));
  EXPECT_FALSE(FormatDateTime(u"yyyy e", edo, RegionalSettings::japanese()));
  EXPECT_EQ(format("yyyy", edo), "1850");
}

TEST(DateFormat, WithoutErasTheEraYearIsTheYear) {
  RegionalSettings plain;
  plain.dateSeparator = u'.';
  // Default settings have no eras: gg leaves nothing between the brackets, and e and ee both give
  // the full year. The slash is replaced by the date separator, here a dot.
  EXPECT_EQ(format("[gg] e ee yyyy/m", kTuesdayAfternoon, plain), "[] 2024 2024 2024.3");
}

TEST(DateFormat, RegionalFormatsNestOnlyOnce) {
  RegionalSettings looping = RegionalSettings::japanese();
  looping.shortDateFormat = QStringLiteral("<ddddd>");
  // The outer ddddd expands to the short date format, and the ddddd inside that gives nothing.
  // Without this limit the format would expand itself forever.
  EXPECT_EQ(format("ddddd", kTuesdayAfternoon, looping), "<>");
}

TEST(DateFormat, LongFormatsAreReadInOnePass) {
  const QString letters(300000, u'x');
  EXPECT_EQ(format(letters), letters);
  EXPECT_EQ(format(QString(300000, u'Y')), "2024");
  // Each "h:" becomes "14:", so 100000 repeats give 300000 characters.
  EXPECT_EQ(format(QStringLiteral("h:").repeated(100000)).size(), 300000);
}

// The placeholder reads the settings it is given and their clock.
class DatePlaceholder : public ::testing::Test {
 protected:
  QString replace(const QString& st) { return KelDateReplace(st, settings); }

  QDateTime now = kTuesdayAfternoon;
  // The clock reads the member at each call, so a test can change now after the fixture is built.
  RegionalSettings settings = [this] {
    RegionalSettings japanese = RegionalSettings::japanese();
    japanese.now = [this] { return now; };
    return japanese;
  }();
};

TEST_F(DatePlaceholder, ReplacesEachPlaceholderWithTheShortestFormat) {
  // A placeholder ends at the first closing, which leaves the extra ")}" as text. A line break
  // cannot be part of a format, so that opening stays as it is and a later one is still found.
  const FormatCase cases[] = {
      {"{date(yyyy)}", "2024"},
      {"{DATE(yyyy)} {Date(mm)}", "2024 03"},
      {"{date()}", "{date()}"},
      {"{date(d)}{date(m)})}", "53)}"},
      {"{date(yyyy\n)}", "{date(yyyy\n)}"},
      {"{date(x\n{date(ggee)}", "{date(x\n令和06"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(replace(QString::fromUtf8(c.format)), QString::fromUtf8(c.expected)) << c.format;
  }
}

TEST_F(DatePlaceholder, FallsBackWhenTheFormatCannotBeApplied) {
  now = QDateTime(QDate(1850, 1, 2), QTime(9, 0));
  // The date takes the shape that ddddd gives under these settings, and the text around the
  // placeholder is kept.
  EXPECT_EQ(replace("on {date(gge)}"), "on 1850/01/02");
}

TEST_F(DatePlaceholder, OpeningsWithoutClosingStayAsTheyAre) {
  // Searching to the end of the text again for each of the 200000 openings would take quadratic
  // time and stall the test.
  const QString openings = QStringLiteral("{date(").repeated(200000);
  EXPECT_EQ(replace(openings), openings);
}

TEST_F(DatePlaceholder, SeparatorsAndFormatsComeFromTheLocale) {
  struct Case {
    QLocale locale;
    const char* format;
    const char* expected;
  } cases[] = {
      {QLocale(QLocale::German, QLocale::Germany), "{date(dd/mm/yyyy)}", "05.03.2024"},
      {QLocale(QLocale::German, QLocale::Germany), "{date(ddddd)} {date(t)}", "05.03.24 14:07"},
      {QLocale(QLocale::German, QLocale::Germany), "{date(dddddd)}", "Dienstag, 5. März 2024"},
      {QLocale(QLocale::Finnish, QLocale::Finland), "{date(hh:nn)}", "14.07"},
      {QLocale(QLocale::Japanese, QLocale::Japan), "{date(dddddd)}", "2024年3月5日"},
      {QLocale::c(), "{date(ddddd)} {date(t)} {date(ddd mmm)}", "2024/03/05 14:07 Tue Mar"},
  };
  for (const Case& c : cases) {
    RegionalSettings local = RegionalSettings::fromLocale(c.locale);
    // These settings are built anew for each locale, so each needs the fixture's clock as well.
    local.now = [this] { return now; };
    EXPECT_EQ(KelDateReplace(QString::fromUtf8(c.format), local), QString::fromUtf8(c.expected))
        << c.locale.name().toStdString() << " " << c.format;
  }
}

}  // namespace
}  // namespace keldoc
