/*
 * Keeps each document as a file named by its id, so whether the file exists tells whether the
 * document is kept.
 */
#include "folder_store.h"

#include <QDir>
#include <QFileInfo>

#include "error.h"
#include "file_name.h"
#include "output_file.h"

namespace keldoc {

FolderStore::FolderStore(const QString& folder) : folder_(folder) {
  if (!QDir().mkpath(folder))
    throw Error(QStringLiteral("cannot create the document store %1").arg(shownFileName(folder)));
}

QString FolderStore::path(const QString& id) const {
  return QStringLiteral("%1/%2/%3.keldoc").arg(folder_, id.left(2), id);
}

bool FolderStore::put(const QString& id, const QByteArray& bytes) {
  const QString target = path(id);
  // The id is a hash of the bytes, so an existing file needs no rewrite.
  if (QFileInfo::exists(target)) return false;
  // The constructor made only the top folder.
  QDir().mkpath(QFileInfo(target).path());
  OutputFile out(target);
  out.write(bytes);
  out.commit();
  return true;
}

std::optional<QString> FolderStore::file(const QString& id) {
  const QString target = path(id);
  if (!QFileInfo::exists(target)) return std::nullopt;
  return target;
}

}  // namespace keldoc
