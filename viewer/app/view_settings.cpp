/*
 * Keeps the viewer's remembered choices in a per-user INI file through one QSettings object.
 * Getters make the stored value usable: a missing key gives a default, the zoom is clamped and an
 * unknown fit name counts as no fit. Setters write to QSettings, which saves to disk on its own
 * schedule, so a later getter sees the new value at once. The recent list is rebuilt from its
 * filtered form whenever a file is added.
 */
#include "view_settings.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace keldoc {
namespace {

// How each fit is written in the settings file.
constexpr std::pair<ZoomFit, const char*> kFitNames[] = {
    {ZoomFit::None, "none"}, {ZoomFit::Width, "width"}, {ZoomFit::Page, "page"}};

}  // namespace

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
  // Only a missing key gives 100: text that is no number reads as 0 and comes out as 25, and 900
  // comes out as 400.
  return std::clamp(settings_.value(QStringLiteral("view/zoom"), 100).toInt(), kMinZoom, kMaxZoom);
}

ZoomFit ViewSettings::fit() const {
  const QString name = settings_.value(QStringLiteral("view/fit")).toString();
  for (const auto& [fit, fitName] : kFitNames)
    if (name == QLatin1String(fitName)) return fit;
  return ZoomFit::None;
}

void ViewSettings::setZoom(int percent, ZoomFit fit) {
  // Stored as given; the range is applied when zoom() reads it back.
  settings_.setValue(QStringLiteral("view/zoom"), percent);
  for (const auto& [each, fitName] : kFitNames)
    if (each == fit) settings_.setValue(QStringLiteral("view/fit"), QLatin1String(fitName));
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
  // Filtered before the cut, so that older files move up into the places of those that are gone.
  files.removeIf([](const QString& path) { return !QFileInfo(path).isFile(); });
  return files.mid(0, kRecentFiles);
}

void ViewSettings::addRecentFile(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QStringList files = recentFiles();
  // Removing first moves a listed file instead of doubling it: A, B, C with C opened gives C, A,
  // B.
  files.removeAll(absolute);
  files.prepend(absolute);
  settings_.setValue(QStringLiteral("files/recent"), files.mid(0, kRecentFiles));
}

}  // namespace keldoc
