#pragma once

#include <QString>
#include <QStringView>

namespace keldoc {

struct RegionalSettings;

// st with every {date(format)} placeholder, the word in any letter case and the format the
// shortest run up to ")}" on the same line, replaced from left to right by KelDateReplace2.
QString KelDateReplace(const QString& st, const RegionalSettings& settings);

// The settings' current date and time in `format`, or in "yyyy/mm/dd" when the format cannot
// be applied.
QString KelDateReplace2(QStringView format, const RegionalSettings& settings);

// The text a text object draws: dates first, then {pages}, {page}, [[{]] and [[}]], each
// everywhere, so that escaped braces never form a placeholder.
QString ReplacePlaceholders(const QString& st, int pageCount, int pageNum,
                            const RegionalSettings& settings);

}  // namespace keldoc
