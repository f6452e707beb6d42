#include "view_settings.h"

#include <QFileInfo>
#include <algorithm>

namespace keldoc {

ViewSettings::ViewSettings()
    : settings_(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KelDoc"),
                QStringLiteral("keldoc")) {}

QByteArray ViewSettings::geometry() const {
  return settings_.value(QStringLiteral("window/geometry")).toByteArray();
}

void ViewSettings::setGeometry(const QByteArray& geometry) {
  settings_.setValue(QStringLiteral("window/geometry"), geometry);
}

int ViewSettings::zoom() const {
  return std::clamp(settings_.value(QStringLiteral("view/zoom"), 100).toInt(), kMinZoom, kMaxZoom);
}

ZoomFit ViewSettings::fit() const {
  const QString fit = settings_.value(QStringLiteral("view/fit")).toString();
  if (fit == QLatin1String("width")) return ZoomFit::Width;
  if (fit == QLatin1String("page")) return ZoomFit::Page;
  return ZoomFit::None;
}

void ViewSettings::setZoom(int percent, ZoomFit fit) {
  settings_.setValue(QStringLiteral("view/zoom"), percent);
  const char* names[] = {"none", "width", "page"};
  settings_.setValue(QStringLiteral("view/fit"), QLatin1String(names[static_cast<int>(fit)]));
}

bool ViewSettings::continuous() const {
  return settings_.value(QStringLiteral("view/continuous"), false).toBool();
}

void ViewSettings::setContinuous(bool on) {
  settings_.setValue(QStringLiteral("view/continuous"), on);
}

bool ViewSettings::thumbnails() const {
  return settings_.value(QStringLiteral("view/thumbnails"), false).toBool();
}

void ViewSettings::setThumbnails(bool on) {
  settings_.setValue(QStringLiteral("view/thumbnails"), on);
}

QString ViewSettings::openFileName() const {
  return settings_.value(QStringLiteral("files/open")).toString();
}

void ViewSettings::setOpenFileName(const QString& path) {
  settings_.setValue(QStringLiteral("files/open"), path);
}

QStringList ViewSettings::recentFiles() const {
  QStringList files = settings_.value(QStringLiteral("files/recent")).toStringList();
  files.removeIf([](const QString& path) { return !QFileInfo(path).isFile(); });
  return files.mid(0, kRecentFiles);
}

void ViewSettings::addRecentFile(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QStringList files = recentFiles();
  files.removeAll(absolute);
  files.prepend(absolute);
  settings_.setValue(QStringLiteral("files/recent"), files.mid(0, kRecentFiles));
}

}  // namespace keldoc
