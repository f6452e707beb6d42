#pragma once

#include <QByteArray>
#include <QSettings>
#include <QStringList>

#include "zoom_steps.h"

namespace keldoc {

// What the viewer remembers between runs, in the user's settings file: the window's
// geometry, the zoom or fit, the continuous view and thumbnails, the Open dialog's last file
// and the recently opened documents.
class ViewSettings {
 public:
  static constexpr int kRecentFiles = 10;

  ViewSettings();

  QByteArray geometry() const;
  void setGeometry(const QByteArray& geometry);
  int zoom() const;
  ZoomFit fit() const;
  void setZoom(int percent, ZoomFit fit);
  bool continuous() const;
  void setContinuous(bool on);
  bool thumbnails() const;
  void setThumbnails(bool on);
  QString openFileName() const;
  void setOpenFileName(const QString& path);

  // The recent documents, newest first, without those no longer on disk.
  QStringList recentFiles() const;
  // Puts path first among the recent documents.
  void addRecentFile(const QString& path);

 private:
  QSettings settings_;
};

}  // namespace keldoc
