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

// Every command catches what it throws and shows it in the error box; an exception that still
// gets here is a fault of the program, logged before Qt's event loop could lose it.
bool KelApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    qCritical("An event handler failed: %s", qUtf8Printable(describeError(error)));
    return false;
  }
}

}  // namespace keldoc
