#include "output_target.h"

#include <sys/stat.h>

#include <QDir>
#include <QHash>
#include <filesystem>
#include <system_error>

#include "error.h"
#include "file_name.h"

namespace keldoc {

bool namesFolder(const QString& target) {
  struct stat st {};
  return target.endsWith(QLatin1Char('/')) ||
         (::stat(encodeFileName(target).constData(), &st) == 0 && S_ISDIR(st.st_mode));
}

bool namesStream(const QString& target) {
  struct stat st {};
  return target == QLatin1String("-") || (::stat(encodeFileName(target).constData(), &st) == 0 &&
                                          (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)));
}

void makeFolder(const QString& path) {
  std::error_code error;
  std::filesystem::create_directories(encodeFileName(path).toStdString(), error);
  if (error)
    throw Error(QStringLiteral("Cannot create the folder \"%1\": %2")
                    .arg(shownFileName(path), QString::fromStdString(error.message())));
}

void requireDistinctOutputs(const QStringList& inputs, const QStringList& outputs) {
  QHash<QString, qsizetype> firstWriter;
  for (qsizetype i = 0; i < outputs.size(); ++i) {
    const QString output = QDir::cleanPath(outputs[i]);
    if (const auto earlier = firstWriter.constFind(output); earlier != firstWriter.cend())
      throw Error(QStringLiteral("\"%1\" and \"%2\" would both write %3; nothing was written")
                      .arg(shownFileName(inputs[*earlier]), shownFileName(inputs[i]),
                           outputs[i] == QLatin1String("-")
                               ? QStringLiteral("to standard output")
                               : QStringLiteral("\"%1\"").arg(shownFileName(outputs[i]))),
                  ErrorKind::BadValue);
    firstWriter.insert(output, i);
  }
}

}  // namespace keldoc
