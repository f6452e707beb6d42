#include "placeholders.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <memory>

#include "date_format.h"
#include "regional_settings.h"

namespace keldoc {
namespace {

using Pattern = std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)>;

// Group 2 is the format: at least one code unit other than a line feed, as few as possible.
const pcre2_code* datePattern() {
  static const Pattern pattern = [] {
    std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)> context(
        pcre2_compile_context_create(nullptr), &pcre2_compile_context_free);
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);
    int error = 0;
    PCRE2_SIZE offset = 0;
    return Pattern(
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(u"({date\\()(.+?)(\\)})"), PCRE2_ZERO_TERMINATED,
                      PCRE2_CASELESS, &error, &offset, context.get()),
        &pcre2_code_free);
  }();
  return pattern.get();
}

}  // namespace

QString KelDateReplace2(QStringView format, const RegionalSettings& settings) {
  const QDateTime now = settings.now();
  if (auto text = FormatDateTime(format, now, settings)) return *text;
  return FormatDateTime(u"yyyy/mm/dd", now, settings).value_or(QString());
}

QString KelDateReplace(const QString& st, const RegionalSettings& settings) {
  static const QString opening = QStringLiteral("{date(");
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> match(
      pcre2_match_data_create_from_pattern(datePattern(), nullptr), &pcre2_match_data_free);
  const auto subject = reinterpret_cast<PCRE2_SPTR>(st.utf16());
  QString out;
  qsizetype done = 0;
  qsizetype from = 0;
  // Each candidate is tried where it stands. One that finds no ")}" before the end of its line
  // means none after it on that line can either, so the scan skips the line and stays linear.
  for (qsizetype at; (at = st.indexOf(opening, from, Qt::CaseInsensitive)) >= 0;) {
    const int found =
        pcre2_match(datePattern(), subject, st.size(), at, PCRE2_ANCHORED, match.get(), nullptr);
    if (found < 0) {
      const qsizetype lineEnd = st.indexOf(u'\n', at);
      if (lineEnd < 0) break;
      from = lineEnd + 1;
      continue;
    }
    const PCRE2_SIZE* groups = pcre2_get_ovector_pointer(match.get());
    out += QStringView(st).mid(done, at - done);
    out += KelDateReplace2(QStringView(st).mid(groups[4], groups[5] - groups[4]), settings);
    done = from = qsizetype(groups[1]);
  }
  out += QStringView(st).mid(done);
  return out;
}

QString ReplacePlaceholders(const QString& st, int pageCount, int pageNum,
                            const RegionalSettings& settings) {
  return KelDateReplace(st, settings)
      .replace(QStringLiteral("{pages}"), QString::number(pageCount))
      .replace(QStringLiteral("{page}"), QString::number(pageNum))
      .replace(QStringLiteral("[[{]]"), QStringLiteral("{"))
      .replace(QStringLiteral("[[}]]"), QStringLiteral("}"));
}

}  // namespace keldoc
