#include <QDir>
#include <QFileInfo>

#include "command_line.h"
#include "document_writer.h"
#include "error.h"
#include "picture_reader.h"
#include "tool_command.h"

namespace keldoc {
namespace {

int runConvert(const CommandLine& commandLine) {
  const QStringList& pictures = commandLine.inputs("picture");
  if (!commandLine.isSet(QStringLiteral("output")))
    throw UsageError{QStringLiteral("-o OUT is required")};
  const QString out = commandLine.value(QStringLiteral("output"));
  const int quality = commandLine.integer(QStringLiteral("quality"), 80, 0, 100);
  const OutputKind kind =
      commandLine.isSet(QStringLiteral("php")) ? OutputKind::PhpScript : OutputKind::Document;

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

}  // namespace

ToolCommand convertCommand() {
  return {
      QStringLiteral("convert"),
      QStringLiteral("PICTURE... -o OUT [--quality Q] [--php]"),
      QStringLiteral("turn JPEG or BMP pictures into documents or PHP scripts"),
      QStringLiteral("With several pictures, OUT is a directory that receives NAME.keldoc (or\n"
                     "NAME.php) for each."),
      {option::output(QStringLiteral("the document, or a directory")),
       QCommandLineOption({QStringLiteral("q"), QStringLiteral("quality")},
                          QStringLiteral("JPEG quality, 0 to 100 (default 80)"),
                          QStringLiteral("Q")),
       QCommandLineOption(QStringLiteral("php"),
                          QStringLiteral("write PHP scripts that serve the documents"))},
      QStringLiteral("photo.jpg -o photo.keldoc\n"
                     "scan.bmp -q 60 --php -o scan.php\n"
                     "*.jpg -o documents/"),
      false,
      runConvert,
  };
}

}  // namespace keldoc
