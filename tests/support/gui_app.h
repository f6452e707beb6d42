#pragma once

#include <QGuiApplication>

#include "font_substitutions.h"

namespace keldoc {

// Fonts and palettes need a QGuiApplication; tests that draw or measure start
// one (offscreen) the first time they ask, with the programs' substitutions.
inline void ensureGuiApp() {
  if (qGuiApp) return;
  static int argc = 1;
  static char name[] = "keldoc_tests";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  installFontSubstitutions();
  new QGuiApplication(argc, argv);
}

}  // namespace keldoc
