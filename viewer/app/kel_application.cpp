#include "kel_application.h"

#include <QAccessible>

#include "error_box.h"
#include "page_text_accessible.h"

namespace keldoc {

KelApplication::KelApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("KelDoc"));
  // Screen readers read the shown page's text.
  QAccessible::installFactory(pageTextAccessible);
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
