#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace keldoc {

// Hands a document to the desktop (xdg-open), which opens it with the
// program associated with it, normally another viewer; the outcome is not
// reported.
void openWithDesktop(const QString& path);

// The file-open dialog for documents, starting in folder with fileName
// preselected. Returns the chosen path, or an empty string when cancelled.
QString chooseDocument(QWidget* parent, const QString& folder, const QString& fileName);

// What the window asks of the desktop; tests replace both.
struct DesktopServices {
  std::function<void(const QString& path)> shellOpen = openWithDesktop;
  std::function<QString(QWidget* parent, const QString& folder, const QString& fileName)>
      openDialog = chooseDocument;
};

}  // namespace keldoc
