#include "kel_application.h"

#include "error_box.h"

namespace keldoc {

KelApplication::KelApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("KelDoc"));
}

bool KelApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    reportError(error);
    return false;
  }
}

}  // namespace keldoc
