/*
 * Translates jobs and replies to and from the compact JSON frames that pass between the server and
 * its workers. Enum values travel as names from the two tables, which serve both directions, so
 * encoding and decoding cannot drift apart. Malformed JSON and unknown names throw, whereas other
 * absent fields quietly become empty values.
 */
#include "worker_job.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <utility>

namespace keldoc {
namespace {

// A new output needs a row here and the array size raised. Without a row, encode writes an empty
// name, which decode refuses.
constexpr std::array<std::pair<JobOutput, const char*>, 6> kOutputNames = {{
    {JobOutput::Summary, "summary"},
    {JobOutput::Info, "info"},
    {JobOutput::Picture, "picture"},
    {JobOutput::PageText, "page-text"},
    {JobOutput::PlainText, "plain-text"},
    {JobOutput::Pdf, "pdf"},
}};

constexpr std::array<std::pair<JobFailure, const char*>, 3> kFailureNames = {{
    {JobFailure::Engine, "engine"},
    {JobFailure::NoPage, "no-page"},
    {JobFailure::Memory, "memory"},
}};

template <typename T, size_t N>
QString nameOf(const std::array<std::pair<T, const char*>, N>& names, T value) {
  for (const auto& [v, name] : names)
    if (v == value) return QString::fromLatin1(name);
  return {};
}

template <typename T, size_t N>
T valueOf(const std::array<std::pair<T, const char*>, N>& names, const QString& name) {
  for (const auto& [v, n] : names)
    if (name == QLatin1String(n)) return v;
  throw Error(QStringLiteral("worker channel: unknown name \"%1\"").arg(name));
}

QJsonObject objectOf(const QByteArray& frame) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(frame, &error);
  // This also refuses valid JSON of another shape, such as an array.
  if (!document.isObject())
    throw Error(
        QStringLiteral("worker channel: a frame is no JSON object: %1").arg(error.errorString()));
  return document.object();
}

}  // namespace

QByteArray WorkerJob::encode() const {
  return QJsonDocument(QJsonObject{{"output", nameOf(kOutputNames, output)},
                                   {"document", document},
                                   {"name", name},
                                   {"target", target},
                                   {"page", page},
                                   {"dpi", dpi},
                                   {"zoom", zoom},
                                   {"jpeg", jpeg}})
      .toJson(QJsonDocument::Compact);
}

WorkerJob WorkerJob::decode(const QByteArray& frame) {
  const QJsonObject o = objectOf(frame);
  WorkerJob job;
  job.output = valueOf(kOutputNames, o.value("output").toString());
  job.document = o.value("document").toString();
  job.name = o.value("name").toString();
  job.target = o.value("target").toString();
  // A missing or non-numeric field reads as 0, not as the struct's default of 1, 150 or 100, so
  // encode must write each field under the key read here.
  job.page = o.value("page").toInt();
  job.dpi = o.value("dpi").toInt();
  job.zoom = o.value("zoom").toInt();
  job.jpeg = o.value("jpeg").toBool();
  return job;
}

// Success without notices is the empty object {}, because the presence of "failure" alone marks a
// reply as failed.
QByteArray WorkerReply::encode() const {
  QJsonObject o;
  if (!notices.isEmpty()) o.insert("notices", QJsonArray::fromStringList(notices));
  if (failure) {
    o.insert("failure", nameOf(kFailureNames, *failure));
    // Written for every failure, even those whose kind says nothing, because decode throws when a
    // failed reply has no known kind.
    o.insert("kind", errorKindName(kind));
    o.insert("message", message);
  }
  return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

WorkerReply WorkerReply::decode(const QByteArray& frame) {
  const QJsonObject o = objectOf(frame);
  WorkerReply reply;
  for (const QJsonValue& notice : o.value("notices").toArray()) reply.notices << notice.toString();
  // Notices are read before this return, so a successful reply keeps them; kind and message stay
  // at their defaults.
  if (!o.contains("failure")) return reply;
  reply.failure = valueOf(kFailureNames, o.value("failure").toString());
  const QString kindName = o.value("kind").toString();
  const std::optional<ErrorKind> kind = errorKindNamed(kindName);
  if (!kind) throw Error(QStringLiteral("worker channel: unknown name \"%1\"").arg(kindName));
  reply.kind = *kind;
  reply.message = o.value("message").toString();
  return reply;
}

}  // namespace keldoc
