/*
 * Turns each finished document of a batch into one compact JSON line and appends it to the report.
 * The constructor settles the destination once, and add relies on whether the file is open, so a
 * report without a target accepts records and drops them. File names pass through shownFileName on
 * their way into the JSON and the error messages.
 */
#include "batch_report.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "file_name.h"
#include "output_target.h"

namespace keldoc {
namespace {

QString statusName(DocumentRecord::Status status) {
  switch (status) {
    case DocumentRecord::Status::Done:
      return QStringLiteral("done");
    case DocumentRecord::Status::Skipped:
      return QStringLiteral("skipped");
    case DocumentRecord::Status::Failed:
      return QStringLiteral("failed");
    case DocumentRecord::Status::Cancelled:
      return QStringLiteral("cancelled");
  }
  return {};
}

// Names in a report are text that JSON can carry: bytes that are not UTF-8 show as \xHH.
QJsonArray shownNames(const QStringList& names) {
  QJsonArray array;
  for (const QString& name : names) array.append(shownFileName(name));
  return array;
}

}  // namespace

BatchReport::BatchReport(const QString& target) : target_(target) {
  // Leaves file_ closed, which is the state add tests for.
  if (target.isEmpty()) return;
  const bool standardOutput = target == QLatin1String("-");
  if (!standardOutput) {
    makeFolder(QFileInfo(target).path());
    file_.setFileName(target);
  }
  // Truncate drops the lines of an earlier report of the same name.
  if (!(standardOutput ? file_.open(stdout, QIODevice::WriteOnly)
                       : file_.open(QIODevice::WriteOnly | QIODevice::Truncate)))
    throw Error(QStringLiteral("cannot create the report %1: %2")
                    .arg(shownFileName(target), file_.errorString()));
}

void BatchReport::add(const DocumentRecord& record) {
  if (!file_.isOpen()) return;
  // Seconds are rounded to milliseconds: 1.23456 becomes 1235 / 1000.0, written as 1.235.
  QJsonObject line{
      {QStringLiteral("input"), shownFileName(record.input)},
      {QStringLiteral("outputs"), shownNames(record.outputs)},
      {QStringLiteral("status"), statusName(record.status)},
      {QStringLiteral("warnings"), QJsonArray::fromStringList(record.warnings)},
      {QStringLiteral("seconds"), qRound(record.seconds * 1000) / 1000.0},
  };
  if (record.errorKind) {
    line.insert(QStringLiteral("kind"), errorKindName(*record.errorKind));
    line.insert(QStringLiteral("message"), record.message);
  }
  // The -1 of an unread document leaves the key out, so readers must not expect "pages" in every
  // line.
  if (record.pages >= 0) line.insert(QStringLiteral("pages"), record.pages);
  // One write a line, so that a kill leaves whole lines only.
  const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
  // The flush is part of the check: buffered bytes can be accepted by write and still fail to
  // reach the file.
  if (file_.write(bytes) != bytes.size() || !file_.flush())
    throw Error(QStringLiteral("cannot write the report %1: %2")
                    .arg(shownFileName(target_), file_.errorString()));
}

}  // namespace keldoc
