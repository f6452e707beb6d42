#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace keldoc {

// File names are bytes. These turn them into text and back without losing any: bytes that form
// UTF-8 become their characters, and every other byte B becomes the lone code unit U+DC00 + B,
// which no UTF-8 text decodes to. Every name the suite opens, creates or deletes goes through
// encodeFileName; every name it is given comes from decodeFileName.
QString decodeFileName(const QByteArray& bytes);
QByteArray encodeFileName(const QString& name);

// The program's arguments after its own name, decoded as file names.
QStringList decodedArguments(int argc, const char* const* argv);

// The name as messages show it: each byte that is not UTF-8 as \xHH.
QString shownFileName(const QString& name);

// The name as text that a document can carry: each byte that is not UTF-8 as U+FFFD.
QString fileNameText(const QString& name);

}  // namespace keldoc
