#include "document_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <functional>
#include <utility>

#include "base64.h"
#include "error.h"
#include "file_name.h"
#include "jpeg_encoder.h"
#include "output_file.h"
#include "picture_reader.h"

namespace keldoc {
namespace {

constexpr qsizetype kSliceLength = 128;

QString shownPath(const QString& path) { return shownFileName(QDir::toNativeSeparators(path)); }

// Puts a backslash before each of the given characters.
QString backslashed(QStringView text, QStringView special) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (special.contains(c)) out += QLatin1Char('\\');
    out += c;
  }
  return out;
}

QString xmlAttributeText(const QString& name) {
  QString out = name;
  out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
  out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
  out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
  return out;
}

// What a PHP double-quoted string needs so that it prints the text unchanged.
QString phpStringText(QStringView text) { return backslashed(text, u"\"\\$"); }

QString echoLine(QStringView line) {
  return QStringLiteral("echo \"") + phpStringText(line) + QStringLiteral("\\n\";");
}

QString drawjpegLine(const QString& attribute, int position) {
  return QStringLiteral("\t\t<drawjpeg name=\"%1\" x=\"%2\" y=\"%2\" width=\"100\" />")
      .arg(attribute, QString::number(position));
}

const QString kXmlDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
const QString kRootStart = QStringLiteral("<keldoc papersize=\"9\" orientation=\"1\">");
const QString kPageStart = QStringLiteral("\t<page>");
const QString kPageEnd = QStringLiteral("\t</page>");
const QString kRootEnd = QStringLiteral("</keldoc>");

// Receives the file's lines in order. A picture's base64 text makes
// thousands of lines, so they are handed over as views, not stored.
using LineSink = std::function<void(QStringView)>;

// attribute is the name as it stands between the quotes.
void emitJpegElement(const QString& attribute, QStringView base64, const LineSink& sink) {
  sink(QStringLiteral("\t<jpeg name=\"") + attribute + QStringLiteral("\">"));
  QString line = QStringLiteral("\t\t");
  for (qsizetype at = 0; at < base64.size(); at += kSliceLength) {
    line.resize(2);
    line += base64.mid(at, kSliceLength);
    sink(line);
  }
  sink(u"\t</jpeg>");
}

void emitDocument(const QString& name, QStringView base64, const LineSink& sink) {
  const QString attribute = xmlAttributeText(name);
  sink(kXmlDeclaration);
  sink(kRootStart);
  emitJpegElement(attribute, base64, sink);
  sink(kPageStart);
  sink(drawjpegLine(attribute, 1));
  sink(kPageEnd);
  sink(kRootEnd);
}

bool isIdentifierChar(QChar c) {
  return c.unicode() >= 0x80 || c.isLetterOrNumber() || c == QLatin1Char('_');
}

// PHP ends a here-document at a line holding the marker after blanks and
// before a non-identifier character, so a slice such as "EOF+..." would end
// it early. "EOF" unless a slice clashes; '_' is outside the base64 alphabet.
QString hereDocumentMarker(QStringView base64) {
  QString marker = QStringLiteral("EOF");
  const auto clashes = [&] {
    for (qsizetype at = 0; at < base64.size(); at += kSliceLength) {
      const QStringView slice = base64.mid(at, kSliceLength);
      if (slice.startsWith(marker) &&
          (slice.size() == marker.size() || !isIdentifierChar(slice[marker.size()])))
        return true;
    }
    return false;
  };
  while (clashes()) marker += QLatin1Char('_');
  return marker;
}

void emitPhpScript(const QString& name, QStringView base64, const LineSink& sink) {
  const QString attribute = xmlAttributeText(name);
  const QString marker = hereDocumentMarker(base64);
  sink(u"<?php");
  sink(u"header(\"Content-type: application/keldoc; charset=UTF-8\");");
  sink(QStringLiteral("header(\"Content-Disposition:inline;filename=\\\"") + phpStringText(name) +
       QStringLiteral(".keldoc\\\"\");"));
  // The document's byte-order mark goes out after the headers: sent before them, as output
  // outside the PHP block, it would send them too early wherever PHP does not buffer its output.
  sink(u"echo \"\\xEF\\xBB\\xBF\";");
  sink(echoLine(kXmlDeclaration));
  sink(echoLine(kRootStart));
  sink(u"outjpeg();");
  sink(echoLine(kPageStart));
  sink(echoLine(drawjpegLine(attribute, 10)));
  sink(echoLine(kPageEnd));
  sink(echoLine(kRootEnd));
  sink(u"function outjpeg(){");
  sink(QStringLiteral("print<<<") + marker);
  // Inside the here-document only backslashes and dollar signs are special.
  emitJpegElement(backslashed(attribute, u"\\$"), base64, sink);
  sink(marker + QLatin1Char(';'));
  sink(u"}");
  sink(u"?>");
}

void emitFile(OutputKind kind, const QString& name, QStringView base64, const LineSink& sink) {
  if (kind == OutputKind::Document)
    emitDocument(name, base64, sink);
  else
    emitPhpScript(name, base64, sink);
}

// The file's bytes in pieces: the byte-order mark of a document, then each line in UTF-8 with
// CR LF.
void emitBytes(OutputKind kind, const QString& name, QStringView base64,
               const std::function<void(QByteArrayView)>& write) {
  if (kind == OutputKind::Document) write("\xEF\xBB\xBF");
  QStringEncoder utf8(QStringEncoder::Utf8);
  QByteArray bytes;
  emitFile(kind, name, base64, [&](QStringView line) {
    bytes.resize(utf8.requiredSpace(line.size()) + 2);
    char* end = utf8.appendToBuffer(bytes.data(), line);
    *end++ = '\r';
    *end++ = '\n';
    write(QByteArrayView(bytes.constData(), end - bytes.constData()));
  });
}

// The character of name that a document cannot carry, or an empty string: a control character
// would break the script's lines and headers, and XML 1.0 has no U+FFFE, U+FFFF or half of a
// surrogate pair.
QString unwritableCharacter(const QString& name) {
  const auto codePoint = [](char16_t c) {
    return QStringLiteral("U+") + QStringLiteral("%1").arg(c, 4, 16, QLatin1Char('0')).toUpper();
  };
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F) return QStringLiteral("the control character ") + codePoint(c);
    if (c == 0xFFFE || c == 0xFFFF || QChar::isSurrogate(c))
      return QStringLiteral("the character ") + codePoint(c);
  }
  return {};
}

void checkPictureName(const QString& name, const QString& outputPath) {
  const QString character = unwritableCharacter(name);
  if (character.isEmpty()) return;
  throw Error(QStringLiteral("Cannot save \"%1\": the picture name taken from the file name holds "
                             "%2, which the document cannot carry. Choose another file name.")
                  .arg(shownPath(outputPath), character));
}

}  // namespace

OutputKind outputKindFromIndex(int itemIndex) {
  return itemIndex == 0 ? OutputKind::Document : OutputKind::PhpScript;
}

QString outputSuffix(OutputKind kind) {
  return kind == OutputKind::Document ? QStringLiteral(".keldoc") : QStringLiteral(".php");
}

QString withoutLastCharacters(QString text, qsizetype count) {
  for (; count > 0 && !text.isEmpty(); --count) {
    const qsizetype size = text.size();
    text.chop(size >= 2 && text[size - 1].isLowSurrogate() && text[size - 2].isHighSurrogate() ? 2
                                                                                               : 1);
  }
  return text;
}

QString pictureNameForPath(const QString& outputPath, OutputKind kind) {
  return fileNameText(
      withoutLastCharacters(QFileInfo(outputPath).fileName(), outputSuffix(kind).size()));
}

QStringList outputLines(OutputKind kind, const QString& name, const QString& base64) {
  QStringList lines;
  emitFile(kind, name, base64, [&](QStringView line) { lines << line.toString(); });
  return lines;
}

QByteArray outputBytes(OutputKind kind, const QString& name, const QString& base64) {
  QByteArray out;
  // The base64 text with its line starts and ends, plus room for the rest.
  out.reserve(base64.size() + base64.size() / kSliceLength * 4 + 16 * name.size() + 2048);
  emitBytes(kind, name, base64, [&](QByteArrayView bytes) { out += bytes; });
  return out;
}

void writePicture(const QImage& picture, int quality, OutputKind kind, const QString& outputPath) {
  writePicture(picture, quality, kind, outputPath, pictureNameForPath(outputPath, kind));
}

void writePicture(const QImage& picture, int quality, OutputKind kind, const QString& outputPath,
                  const QString& name) {
  ImageRows rows(picture);
  writePicture(rows, quality, kind, outputPath, name);
}

void writePicture(PictureRows& rows, int quality, OutputKind kind, const QString& outputPath,
                  const QString& name) {
  checkPictureName(name, outputPath);
  QByteArray jpeg;
  try {
    jpeg = encodeJpeg(rows, quality);
  } catch (const PictureReadError&) {
    throw;
  } catch (const Error& e) {
    throw Error(QStringLiteral("Cannot save \"%1\": %2").arg(shownPath(outputPath), e.message()));
  }
  const QString base64 = encodeBase64(std::exchange(jpeg, {}));
  OutputFile file(outputPath);
  emitBytes(kind, name, base64,
            [&](QByteArrayView bytes) { file.write(bytes.data(), bytes.size()); });
  file.commit();
}

}  // namespace keldoc
