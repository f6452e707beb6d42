#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include "picture_rows.h"

namespace keldoc {

// What the save command writes: the radio group's item 0 is a document, any
// other item a PHP script that serves one.
enum class OutputKind { Document, PhpScript };

OutputKind outputKindFromIndex(int itemIndex);

// ".keldoc" or ".php", the extension the kind proposes and cuts off.
QString outputSuffix(OutputKind kind);

// Cuts count characters off the end, whatever they are; a character outside
// the BMP counts as one, so no half of a surrogate pair is left behind.
QString withoutLastCharacters(QString text, qsizetype count);

// The output file's name without its folder, less as many characters as the
// kind's suffix has; bytes of the name that are not UTF-8 become U+FFFD.
QString pictureNameForPath(const QString& outputPath, OutputKind kind);

// The lines of the file of the kind; the jpeg element carries the base64 text
// in 128-character slices after two TABs each.
QStringList outputLines(OutputKind kind, const QString& name, const QString& base64);

// The same lines as the file holds them: UTF-8 with CR LF after every line, the last included;
// a document starts with a byte-order mark, which a script sends after its headers.
QByteArray outputBytes(OutputKind kind, const QString& name, const QString& base64);

// The whole save: JPEG at the quality (the rows compressed as they come), base64, lines, file,
// written through OutputFile (so "-" is standard output). Nothing is written when any step
// fails, a row's PictureReadError passing on as it is, and a picture name holding a
// character below U+0020, U+007F, U+FFFE, U+FFFF or half of a surrogate pair is refused: such a
// character would break the script's lines and headers or cannot stand in an XML document.
void writePicture(PictureRows& rows, int quality, OutputKind kind, const QString& outputPath,
                  const QString& pictureName);
void writePicture(const QImage& picture, int quality, OutputKind kind, const QString& outputPath,
                  const QString& pictureName);
// The same, with the picture name taken from outputPath.
void writePicture(const QImage& picture, int quality, OutputKind kind, const QString& outputPath);

}  // namespace keldoc
