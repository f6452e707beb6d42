#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <optional>

namespace keldoc {

// A rendered output on disk and the notices of the pages a limit cut short in it.
struct CachedOutput {
  QString file;
  QStringList notices;
};

// Rendered outputs on disk, one file a key (and its notices, when there are any, in a file
// beside it that goes with it), within a bound: once the files together pass it,
// those used longest ago go until a tenth of the bound is free. A new output is written to a
// part file in the same file system and renamed into place only once complete, so that no
// reader ever sees half of one. Safe from any thread; instances sharing a folder share files.
class RenderCache {
 public:
  // Creates the folder when missing. Throws keldoc::Error when it cannot.
  RenderCache(const QString& folder, qint64 maxBytes);

  // The output stored under key, marked as just used; nullopt when there is none.
  std::optional<CachedOutput> find(const QString& key) const;
  // A fresh name for an output or a document being written, in the cache's file system.
  QString partName(const QString& suffix) const;
  // Puts the complete output at `part` under key, with its notices, and returns it.
  CachedOutput keep(const QString& key, const QString& part, const QStringList& notices);

 private:
  QString path(const QString& key) const;
  // Removes the files used longest ago until the bound is kept.
  void evict();

  QString outputs_;
  QString parts_;
  qint64 maxBytes_;
  std::atomic<qint64> bytes_ = 0;  // of the outputs, as counted at start and since
  std::mutex evicting_;
};

}  // namespace keldoc
