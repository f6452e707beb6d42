#pragma once

#include <QString>

namespace keldoc {

// The system's reason for an errno value, in English like the messages it ends: the C
// locale's text whatever the desktop's language, so that no message mixes two languages.
QString systemErrorText(int error);

}  // namespace keldoc
