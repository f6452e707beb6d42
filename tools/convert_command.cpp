/*
 * Converts JPEG or BMP pictures one by one into documents or PHP scripts. All targets are worked
 * out and checked against each other and the inputs before a folder is made or a picture opened.
 * The loop then opens each picture's rows and passes them to writePicture, looking at the stop
 * flag between pictures. An error ends the loop, and nothing here removes the targets already
 * written.
 */
#include <QDir>
#include <QFileInfo>
#include <memory>

#include "command_line.h"
#include "document_writer.h"
#include "error.h"
#include "file_name.h"
#include "output_name.h"
#include "output_target.h"
#include "picture_reader.h"
#include "stop_report.h"
#include "tool_command.h"

namespace keldoc {
namespace {

int runConvert(const CommandLine& commandLine, const CancelFlag& stop) {
  const QStringList& pictures = commandLine.inputs("picture");
  if (!commandLine.isSet(QStringLiteral("output")))
    throw UsageError{QStringLiteral("-o OUT is required")};
  const QString out = commandLine.value(QStringLiteral("output"));
  const int quality = commandLine.integer(QStringLiteral("quality"), 80, 0, 100);
  const OutputKind kind =
      commandLine.isSet(QStringLiteral("php")) ? OutputKind::PhpScript : OutputKind::Document;

  // Several pictures make OUT a folder even if it does not look like one. With "documents/",
  // a/scan.1.jpg goes to documents/scan.1 plus the suffix of the kind, as only the last extension
  // is dropped.
  const bool intoDirectory = pictures.size() > 1 || namesFolder(out);
  QStringList targets;
  for (const QString& picture : pictures)
    targets << (intoDirectory
                    ? QDir(out).filePath(QFileInfo(picture).completeBaseName() + outputSuffix(kind))
                    : out);
  // Must come before makeFolder, so that a refused command line creates nothing. a/x.jpg and
  // b/x.bmp clash here, because both would be named x in the folder.
  refuseSharedOutputs(pictures, targets);
  if (intoDirectory) makeFolder(out);
  const StopReport report(pictures);
  for (qsizetype i = 0; i < pictures.size(); ++i) {
    // The index tells the report which picture was next when the stop came.
    report.throwIfStopped(stop, i);
    // Standard output has no file name: the picture is named after its source.
    const QString name = targets[i] == QLatin1String("-")
                             ? fileNameText(QFileInfo(pictures[i]).completeBaseName())
                             : pictureNameForPath(targets[i], kind);
    // The file's bytes tell its format, whatever its name.
    const std::unique_ptr<PictureRows> rows =
        openPictureRows(pictures[i], PictureFormatFrom::Content);
    writePicture(*rows, quality, kind, targets[i], name);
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
      {option::output(QStringLiteral("the document, a directory, or - for standard output")),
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
