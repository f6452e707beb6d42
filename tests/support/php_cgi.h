#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStandardPaths>

namespace keldoc {

struct CgiReply {
  QList<QByteArray> headers;
  QByteArray body;
};

inline bool phpCgiInstalled() {
  return !QStandardPaths::findExecutable(QStringLiteral("php-cgi")).isEmpty();
}

// Runs the script as a web server would, headers included, with PHP's output buffering off as
// php-cgi has it without a php.ini: whatever the script sends before its headers goes out first.
inline CgiReply runPhpCgi(const QString& script) {
  QProcess php;
  php.start(QStringLiteral("php-cgi"),
            {QStringLiteral("-d"), QStringLiteral("output_buffering=0"), script});
  EXPECT_TRUE(php.waitForFinished(30000));
  EXPECT_EQ(php.exitCode(), 0) << php.readAllStandardError().toStdString();
  const QByteArray out = php.readAllStandardOutput();
  const qsizetype end = out.indexOf("\r\n\r\n");
  EXPECT_GT(end, 0) << out.left(200).toStdString();
  return {out.left(end).replace("\r\n", "\n").split('\n'), out.mid(end + 4)};
}

}  // namespace keldoc
