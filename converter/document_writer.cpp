#include "document_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>

#include "base64.h"
#include "error.h"
#include "jpeg_encoder.h"

namespace keldoc {
namespace {

constexpr qsizetype kSliceLength = 128;
const QString kTab = QStringLiteral("\t");

QString shownPath(const QString& path) { return QDir::toNativeSeparators(path); }

// Puts a backslash before each of the given characters.
QString backslashed(const QString& text, QStringView special) {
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
QString phpStringText(const QString& text) { return backslashed(text, u"\"\\$"); }

QString echoLine(const QString& line) {
  return QStringLiteral("echo \"") + phpStringText(line) + QStringLiteral("\\n\";");
}

// attribute is the name as it stands between the quotes.
QStringList jpegLines(const QString& attribute, const QString& base64) {
  QStringList lines;
  lines.reserve(base64.size() / kSliceLength + 3);
  lines << kTab + QStringLiteral("<jpeg name=\"") + attribute + QStringLiteral("\">");
  for (qsizetype at = 0; at < base64.size(); at += kSliceLength)
    lines << kTab + kTab + base64.mid(at, kSliceLength);
  lines << kTab + QStringLiteral("</jpeg>");
  return lines;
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

bool isIdentifierChar(QChar c) {
  return c.unicode() >= 0x80 || c.isLetterOrNumber() || c == QLatin1Char('_');
}

// PHP ends a here-document at any line that holds the marker after blanks
// and before a non-identifier character, so a slice such as "EOF+..." would
// end it early.
bool endsHereDocument(const QString& line, const QString& marker) {
  qsizetype at = 0;
  while (at < line.size() && (line[at] == QLatin1Char('\t') || line[at] == QLatin1Char(' '))) ++at;
  if (!QStringView(line).mid(at).startsWith(marker)) return false;
  at += marker.size();
  return at == line.size() || !isIdentifierChar(line[at]);
}

// "EOF" unless the body would end it; '_' is outside the base64 alphabet.
QString hereDocumentMarker(const QStringList& body) {
  QString marker = QStringLiteral("EOF");
  while (std::any_of(body.begin(), body.end(),
                     [&](const QString& line) { return endsHereDocument(line, marker); }))
    marker += QLatin1Char('_');
  return marker;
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
  return withoutLastCharacters(QFileInfo(outputPath).fileName(), outputSuffix(kind).size());
}

void checkPictureName(const QString& name, const QString& outputPath) {
  for (QChar c : name) {
    if (c.unicode() >= 0x20 && c.unicode() != 0x7F) continue;
    throw Error(
        QStringLiteral("Cannot save \"%1\": the picture name taken from the file name holds "
                       "the control character U+%2, which the document cannot carry. "
                       "Choose a file name without control characters.")
            .arg(shownPath(outputPath),
                 QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper()));
  }
}

QStringList jpegElementLines(const QString& name, const QString& base64) {
  return jpegLines(xmlAttributeText(name), base64);
}

QStringList documentLines(const QString& name, const QString& base64) {
  const QString attribute = xmlAttributeText(name);
  QStringList lines{kXmlDeclaration, kRootStart};
  lines << jpegLines(attribute, base64);
  lines << kPageStart << drawjpegLine(attribute, 1) << kPageEnd << kRootEnd;
  return lines;
}

QStringList phpScriptLines(const QString& name, const QString& base64) {
  const QString attribute = xmlAttributeText(name);
  // Inside the here-document only backslashes and dollar signs are special.
  const QStringList jpeg = jpegLines(backslashed(attribute, u"\\$"), base64);
  const QString marker = hereDocumentMarker(jpeg);
  QStringList lines{
      QStringLiteral("<?php"),
      QStringLiteral("header(\"Content-type: application/keldoc; charset=UTF-8\");"),
      QStringLiteral("header(\"Content-Disposition:inline;filename=\\\"") + phpStringText(name) +
          QStringLiteral(".keldoc\\\"\");"),
      echoLine(kXmlDeclaration),
      echoLine(kRootStart),
      QStringLiteral("outjpeg();"),
      echoLine(kPageStart),
      echoLine(drawjpegLine(attribute, 10)),
      echoLine(kPageEnd),
      echoLine(kRootEnd),
      QStringLiteral("function outjpeg(){"),
      QStringLiteral("print<<<") + marker,
  };
  lines << jpeg;
  lines << marker + QLatin1Char(';') << QStringLiteral("}") << QStringLiteral("?>");
  return lines;
}

QByteArray encodeLines(const QStringList& lines) {
  qsizetype size = 3;
  for (const QString& line : lines) size += line.size() + 2;
  QByteArray out;
  out.reserve(size);
  out += "\xEF\xBB\xBF";
  for (const QString& line : lines) {
    out += line.toUtf8();
    out += "\r\n";
  }
  return out;
}

void saveLines(const QStringList& lines, const QString& path) {
  const QByteArray bytes = encodeLines(lines);
  QSaveFile file(path);
  const auto fail = [&](const QString& what, const QString& cause) {
    return Error(QStringLiteral("Cannot write \"%1\": %2 (%3)").arg(shownPath(path), what, cause));
  };
  if (!file.open(QIODevice::WriteOnly))
    throw fail(QStringLiteral("the file cannot be created"), file.errorString());
  if (file.write(bytes) != bytes.size())
    throw fail(QStringLiteral("writing the content failed"), file.errorString());
  errno = 0;
  if (!file.commit()) {
    // Qt reports some failed renames as "Unknown error"; the system's own cause is plainer.
    const int cause = errno;
    throw fail(QStringLiteral("the new content cannot take the place of the file"),
               cause ? qt_error_string(cause) : file.errorString());
  }
}

void writePicture(const QImage& picture, int quality, OutputKind kind, const QString& outputPath) {
  const QString name = pictureNameForPath(outputPath, kind);
  checkPictureName(name, outputPath);
  QByteArray jpeg;
  try {
    jpeg = encodeJpeg(picture, quality);
  } catch (const Error& e) {
    throw Error(QStringLiteral("Cannot save \"%1\": %2").arg(shownPath(outputPath), e.message()));
  }
  const QString base64 = encodeBase64(jpeg);
  saveLines(
      kind == OutputKind::Document ? documentLines(name, base64) : phpScriptLines(name, base64),
      outputPath);
}

}  // namespace keldoc
