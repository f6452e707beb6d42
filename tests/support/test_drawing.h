#pragma once

#include <QDateTime>

#include "drawing_context.h"
#include "regional_settings.h"
#include "surface_color.h"

namespace keldoc {

// Japanese regional settings whose clock always reads 2024-02-29 13:05:09.007.
inline RegionalSettings fixedJapaneseSettings() {
  RegionalSettings settings = RegionalSettings::japanese();
  settings.now = [] { return QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9, 7)); };
  return settings;
}

// One output's drawing context over a book, with fixed Japanese settings, the classic system
// colours and a stop flag of its own.
struct TestContext {
  explicit TestContext(const TKelBook& book, RegionalSettings settings = fixedJapaneseSettings())
      : regional(std::move(settings)), context(book, regional, colors, &stop) {}

  RegionalSettings regional;
  SystemColors colors;
  CancelFlag stop;
  DrawingContext context;
};

}  // namespace keldoc
