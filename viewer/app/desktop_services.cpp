#include "desktop_services.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>

namespace keldoc {

void openWithDesktop(const QString& path) {
  // The child runs in the executable's folder, so a relative name would
  // point elsewhere: pass the absolute path.
  QProcess::startDetached(QStringLiteral("xdg-open"), {QFileInfo(path).absoluteFilePath()},
                          QCoreApplication::applicationDirPath());
}

QString chooseDocument(QWidget* parent, const QString& folder, const QString& fileName) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(QStringLiteral("*.keldoc (*.keldoc)"));
  dialog.setDefaultSuffix(QStringLiteral("keldoc"));
  if (!folder.isEmpty()) dialog.setDirectory(folder);
  dialog.selectFile(fileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace keldoc
