#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

#include "regional_settings.h"

namespace keldoc {

// Formats `when` in the date-time format language of the {date(...)} placeholder with the
// names, separators and eras of `settings`. Empty when the format cannot be applied: an era
// specifier for a date before the first era of the settings.
std::optional<QString> FormatDateTime(QStringView format, const QDateTime& when,
                                      const RegionalSettings& settings);

}  // namespace keldoc
