/*
 * Turns exceptions into text for the user and hands it to one process-wide, replaceable function.
 * runReportingErrors catches, reportError passes on, and describeError chooses the words.
 */
#include "error_box.h"

#include <QApplication>
#include <QMessageBox>
#include <new>

#include "error.h"

namespace keldoc {
namespace {

void standardErrorBox(const QString& message) {
  QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("KelDoc"), message);
}

// Built on first use, so it is ready whenever setErrorBox or reportError first runs.
ErrorBox& currentBox() {
  static ErrorBox box = standardErrorBox;
  return box;
}

}  // namespace

QString describeError(const std::exception& error) {
  if (const auto* own = dynamic_cast<const Error*>(&error)) return own->message();
  if (dynamic_cast<const std::bad_alloc*>(&error))
    return QStringLiteral("There is not enough memory to finish this operation.");
  return QStringLiteral("Unexpected failure: %1").arg(QString::fromLocal8Bit(error.what()));
}

void setErrorBox(ErrorBox box) { currentBox() = box ? std::move(box) : standardErrorBox; }

void reportError(const std::exception& error) { currentBox()(describeError(error)); }

// Only exceptions derived from std::exception stop here; others pass through to the caller.
void runReportingErrors(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& error) {
    reportError(error);
  }
}

}  // namespace keldoc
