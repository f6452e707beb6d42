#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>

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
