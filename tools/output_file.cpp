/*
 * Lets a callback fill a QSaveFile, whose commit puts the finished file in place; leaving by an
 * exception discards the temporary data.
 */
#include "output_file.h"

#include <QSaveFile>

#include "error.h"

namespace keldoc {

void writeOutput(const QString& path, const std::function<void(QIODevice&)>& write) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw Error(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
  try {
    write(file);
  } catch (const Error& e) {
    // Adds the path, which the callback's error may lack.
    throw Error(QStringLiteral("cannot write %1: %2").arg(path, e.message()));
  }
  if (!file.commit())
    throw Error(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

}  // namespace keldoc
