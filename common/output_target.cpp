/*
 * Sorts output names into folders and streams, creates folders, and refuses sets of names whose
 * writing would clash. The two checks compare differently: one compares outputs with each other as
 * cleaned text, the other compares outputs with inputs by file identity. No state is kept between
 * calls, so each answer holds only for the file system as it was when asked.
 */
#include "output_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QHash>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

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
  // A folder that already exists leaves error clear, though the call then returns false, so error
  // is what gets tested.
  std::filesystem::create_directories(encodeFileName(path).toStdString(), error);
  if (error)
    throw Error(QStringLiteral("Cannot create the folder \"%1\": %2")
                    .arg(shownFileName(path), QString::fromStdString(error.message())));
}

void requireDistinctOutputs(const QStringList& inputs, const QStringList& outputs) {
  QHash<QString, qsizetype> firstWriter;
  for (qsizetype i = 0; i < outputs.size(); ++i) {
    // Spellings such as "out/./a.pdf" and "out/a.pdf" become one key; links are not followed here.
    const QString output = QDir::cleanPath(outputs[i]);
    // The map holds the index of the first input to claim a name, which lets the message name both
    // inputs. inputs must be at least as long as outputs.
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

namespace {

// The regular file a name leads to, following links; none for anything else, so that a terminal
// or a pipe standing for both an input and an output is no clash.
std::optional<std::pair<dev_t, ino_t>> regularFile(const QString& name) {
  struct stat st {};
  const bool found = name == QLatin1String("-")
                         ? ::fstat(STDOUT_FILENO, &st) == 0
                         : ::stat(encodeFileName(name).constData(), &st) == 0;
  if (!found || !S_ISREG(st.st_mode)) return std::nullopt;
  // Device and inode together identify a file, so hard links and differing paths to it compare
  // equal.
  return std::pair(st.st_dev, st.st_ino);
}

}  // namespace

void requireOutputsApartFromInputs(const QStringList& inputs, const QStringList& outputs) {
  for (const QString& output : outputs) {
    const auto written = regularFile(output);
    // An output that does not exist yet ends here too, since it cannot be one of the inputs.
    if (!written) continue;
    for (const QString& input : inputs) {
      if (regularFile(input) != written) continue;
      const QString shownOutput =
          output == QLatin1String("-")
              ? QStringLiteral("standard output")
              : QStringLiteral("the output \"%1\"").arg(shownFileName(output));
      throw Error(QStringLiteral("%1 is the input \"%2\" itself; nothing was written")
                      .arg(shownOutput, shownFileName(input)));
    }
  }
}

}  // namespace keldoc
