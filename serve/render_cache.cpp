/*
 * Keeps finished outputs on disk under their keys and bounds the space they take. A writer asks
 * for a part name, writes the whole output there and hands it to keep, which renames it to the
 * path where find looks. No index is held in memory: file names carry the keys and modification
 * times the order of use, so a restart only adds up the sizes again. The running byte count tells
 * keep when to evict, and eviction replaces it with a fresh sum.
 */
#include "render_cache.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "error.h"
#include "file_name.h"
#include "output_file.h"

namespace keldoc {
namespace {

// Eviction tells notices from outputs by this suffix, so a key must not end in it.
constexpr char kNotices[] = ".notices";

QString noticesOf(const QString& file) { return file + QLatin1String(kNotices); }

// A file that cannot be opened reads as no notices, since keep writes none for an empty list. Each
// notice must be a single line to come back whole.
QStringList readNotices(const QString& file) {
  QFile notices(noticesOf(file));
  if (!notices.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(notices.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

qint64 folderBytes(const QString& folder) {
  qint64 bytes = 0;
  QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) bytes += files.nextFileInfo().size();
  return bytes;
}

}  // namespace

RenderCache::RenderCache(const QString& folder, qint64 maxBytes)
    : outputs_(folder + QStringLiteral("/outputs")),
      parts_(folder + QStringLiteral("/parts")),
      maxBytes_(maxBytes) {
  if (!QDir().mkpath(outputs_) || !QDir().mkpath(parts_))
    throw Error(QStringLiteral("cannot create the cache folder %1").arg(shownFileName(folder)));
  // Parts left by an instance that was stopped midway are no output.
  QDir(parts_).removeRecursively();
  QDir().mkpath(parts_);
  bytes_ = folderBytes(outputs_);
}

QString RenderCache::path(const QString& key) const {
  // The first two characters name a subfolder, which spreads the outputs out: key ab12cd lies at
  // outputs/ab/ab12cd.
  return QStringLiteral("%1/%2/%3").arg(outputs_, key.left(2), key);
}

std::optional<CachedOutput> RenderCache::find(const QString& key) const {
  const QString file = path(key);
  const QByteArray name = encodeFileName(file);
  // Touching the file is what marks it as used: eviction goes by modification time.
  if (::utimensat(AT_FDCWD, name.constData(), nullptr, 0) != 0) return std::nullopt;
  return CachedOutput{file, readNotices(file)};
}

QString RenderCache::partName(const QString& suffix) const {
  return QStringLiteral("%1/%2%3").arg(parts_, QUuid::createUuid().toString(QUuid::WithoutBraces),
                                       suffix);
}

CachedOutput RenderCache::keep(const QString& key, const QString& part,
                               const QStringList& notices) {
  const QString file = path(key);
  QDir().mkpath(QFileInfo(file).path());
  // Measured before the rename, after which nothing is left at the part's path.
  qint64 size = QFileInfo(part).size();
  // The notices take their place first: an output is never found without them.
  if (!notices.isEmpty()) {
    OutputFile out(noticesOf(file));
    const QByteArray text = notices.join(QLatin1Char('\n')).toUtf8();
    out.write(text);
    out.commit();
    size += text.size();
  }
  if (std::rename(encodeFileName(part).constData(), encodeFileName(file).constData()) != 0)
    throw Error(QStringLiteral("cannot keep a rendered output in %1").arg(shownFileName(file)));
  // Threads that pass the bound together evict in turn; one whose recount is already at or below
  // the goal removes nothing.
  if ((bytes_ += size) > maxBytes_) evict();
  return {file, notices};
}

void RenderCache::evict() {
  std::lock_guard lock(evicting_);
  struct Entry {
    QString path;
    qint64 size;
    QDateTime used;
  };
  std::vector<Entry> entries;
  qint64 total = 0;
  QDirIterator files(outputs_, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QFileInfo info = files.nextFileInfo();
    // Notices count towards the total but get no entry of their own, so they are never aged
    // separately from their output.
    total += info.size();
    // Notices go with their output.
    if (!info.fileName().endsWith(QLatin1String(kNotices)))
      entries.push_back({info.filePath(), info.size(), info.lastModified()});
  }
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.used < b.used; });
  // With a bound of 1000 bytes the goal is 900: from 1040, removing the two oldest outputs of 100
  // and 60 bytes leaves 880, and the loop stops.
  const qint64 goal = maxBytes_ - maxBytes_ / 10;
  for (const Entry& entry : entries) {
    if (total <= goal) break;
    // A file being sent stays readable through its open descriptor.
    if (QFile::remove(entry.path)) total -= entry.size;
    const QFileInfo notices(noticesOf(entry.path));
    if (notices.exists() && QFile::remove(notices.filePath())) total -= notices.size();
  }
  bytes_ = total;
}

}  // namespace keldoc
