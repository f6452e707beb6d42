// What the generators of benchmark documents share: their folder, their files and the
// pictures in them.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "base64.h"

// Where a generator of benchmark documents writes them: the one argument, made if missing.
// A usage error or a folder that cannot be made ends the program, naming it.
inline QDir documentFolder(const char* program, int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: %s DIR\n", program);
    std::exit(64);
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(dir.path())) {
    std::fprintf(stderr, "%s: cannot create the directory %s\n", program, argv[1]);
    std::exit(1);
  }
  return dir;
}

// Writes one file of the folder whole, or ends the program naming it.
inline void writeDocument(const char* program, const QDir& dir, const QString& name,
                          const QByteArray& bytes) {
  QFile file(dir.filePath(name));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
    std::fprintf(stderr, "%s: cannot write %s\n", program, qPrintable(file.fileName()));
    std::exit(1);
  }
}

// A jpeg element as the converter lays it out: 128 characters a line after two tabs.
inline QByteArray jpegElement(const QString& name, const QByteArray& jpeg) {
  const QByteArray base64 = keldoc::encodeBase64(jpeg).toLatin1();
  QByteArray out = "\t<jpeg name=\"" + name.toUtf8() + "\">";
  for (qsizetype i = 0; i < base64.size(); i += 128) out += "\r\n\t\t" + base64.mid(i, 128);
  return out + "\r\n\t</jpeg>\n";
}
