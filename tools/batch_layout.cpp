/*
 * Maps an input path to the common path of its outputs. The constructor scans the pattern once
 * just to reject bad placeholders, so stem can later expand it without an error case. The expanded
 * name is cleaned and must stay below the output directory.
 */
#include "batch_layout.h"

#include <QDir>
#include <QFileInfo>

#include "file_name.h"
#include "output_name.h"
#include "tool_command.h"

namespace keldoc {

BatchLayout::BatchLayout(const QString& directory, const QString& base, const QString& pattern)
    : directory_(directory), base_(base), pattern_(pattern) {
  scanPattern(
      pattern_, [](QStringView) {},
      [&](QChar letter, int width, QStringView field) {
        // A width, as in a padded number, is refused as well: only the bare letters count here.
        if (width >= 0 || !QStringLiteral("pni%").contains(letter))
          throw UsageError{QStringLiteral("%1 in --name %2 is not a placeholder: use %p, %n, %i "
                                          "or %%")
                               .arg(field, pattern)};
      });
}

QString BatchLayout::relativeStem(const QString& input) const {
  QString path = base_.isEmpty()
                     ? QDir::cleanPath(input)
                     : QDir(base_).relativeFilePath(QFileInfo(input).absoluteFilePath());
  while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
  // For /a/b.c.keldoc without a base the path is now a/b.c.keldoc, and only the last extension
  // goes: a/b.c.
  const QFileInfo info(path);
  const QString folder = info.path();
  return folder == QLatin1String(".") ? info.completeBaseName()
                                      : folder + QLatin1Char('/') + info.completeBaseName();
}

QString BatchLayout::stem(const QString& input, qsizetype position) const {
  QString name;
  scanPattern(
      pattern_, [&](QStringView text) { name += text; },
      [&](QChar letter, int, QStringView) {
        if (letter == QLatin1Char('p')) name += relativeStem(input);
        if (letter == QLatin1Char('n')) name += QFileInfo(input).completeBaseName();
        if (letter == QLatin1Char('i')) name += QString::number(position + 1);
        if (letter == QLatin1Char('%')) name += QLatin1Char('%');
      });
  // Cleaning first folds inner steps, so x/../../y becomes ../y and the prefix test below catches
  // it. A name such as ..x stays allowed.
  name = QDir::cleanPath(name);
  if (QDir::isAbsolutePath(name) || name == QLatin1String(".") || name == QLatin1String("..") ||
      name.startsWith(QLatin1String("../")))
    throw UsageError{
        QStringLiteral("the outputs of %1 would be named \"%2\", outside %3: give "
                       "--base a folder that holds the inputs")
            .arg(shownFileName(input), shownFileName(name), shownFileName(directory_))};
  return QDir(directory_).filePath(name);
}

}  // namespace keldoc
