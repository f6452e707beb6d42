#include "system_error.h"

#include <locale.h>
#include <string.h>

namespace keldoc {

QString systemErrorText(int error) {
  // Made once, never freed: strerror_l reads it from any thread.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return QString::fromLocal8Bit(strerror_l(error, c));
}

}  // namespace keldoc
