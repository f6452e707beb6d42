#include <QDir>
#include <QFileInfo>

#include "arguments.h"
#include "document_writer.h"
#include "error.h"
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

  const bool intoDirectory =
      pictures.size() > 1 || out.endsWith(QLatin1Char('/')) || QFileInfo(out).isDir();
  if (intoDirectory && !QDir().mkpath(out))
    throw Error(QStringLiteral("cannot create the directory %1").arg(out));
  for (const QString& picture : pictures) {
    const QString target =
        intoDirectory
            ? QDir(out).filePath(QFileInfo(picture).completeBaseName() + outputSuffix(kind))
            : out;
    writePicture(readPicture(picture), quality, kind, target);
  }
  return kExitOk;
}

}  // namespace keldoc
