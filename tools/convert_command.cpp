#include <QDir>
#include <QFileInfo>

#include "arguments.h"
#include "document_writer.h"
#include "error.h"
#include "file_name.h"
#include "output_target.h"
#include "picture_reader.h"
#include "tool_command.h"

namespace keldoc {

int runConvert(const QStringList& args) {
  const Arguments arguments(args, {"-o", "--quality"}, {"--php"});
  const QStringList& pictures = arguments.positional();
  if (pictures.isEmpty()) throw UsageError{QStringLiteral("no picture given")};
  if (!arguments.has("-o")) throw UsageError{QStringLiteral("-o OUT is required")};
  const QString out = arguments.value("-o");
  const int quality = arguments.integer("--quality", 80, 0, 100);
  const OutputKind kind = arguments.has("--php") ? OutputKind::PhpScript : OutputKind::Document;

  const bool intoDirectory = pictures.size() > 1 || namesFolder(out);
  QStringList targets;
  for (const QString& picture : pictures)
    targets << (intoDirectory
                    ? QDir(out).filePath(QFileInfo(picture).completeBaseName() + outputSuffix(kind))
                    : out);
  requireDistinctOutputs(pictures, targets);
  if (intoDirectory) makeFolder(out);
  for (qsizetype i = 0; i < pictures.size(); ++i) {
    // Standard output has no file name: the picture is named after its source.
    const QString name = targets[i] == QLatin1String("-")
                             ? fileNameText(QFileInfo(pictures[i]).completeBaseName())
                             : pictureNameForPath(targets[i], kind);
    writePicture(readPicture(pictures[i]), quality, kind, targets[i], name);
  }
  return kExitOk;
}

}  // namespace keldoc
