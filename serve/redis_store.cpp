/*
 * Keeps documents in a Redis server under their ids and hands them out as files in a spool
 * directory. put stores the bytes; file looks in the spool first and fetches from the server only
 * what is not there. Both reach the server through command, which shares one connection under the
 * mutex and connects again when it has been lost.
 */
#include "redis_store.h"

#include <hiredis/hiredis.h>

#include <QDir>
#include <QFileInfo>
#include <vector>

#include "error.h"
#include "output_file.h"

namespace keldoc {
namespace {

constexpr timeval kTimeout = {5, 0};

// The prefix sets documents apart from other keys on the same server.
QByteArray key(const QString& id) { return "keldoc:document:" + id.toLatin1(); }

}  // namespace

RedisStore::RedisStore(const QUrl& server, const QString& spool)
    : host_(server.host()), port_(server.port(6379)), spool_(spool) {
  QDir().mkpath(spool_);
  // connect replaces context_ and expects its caller to hold the mutex, here as in command.
  std::lock_guard lock(mutex_);
  connect();
}

RedisStore::~RedisStore() {
  if (context_ != nullptr) redisFree(context_);
}

void RedisStore::connect() {
  if (context_ != nullptr) redisFree(context_);
  context_ = redisConnectWithTimeout(host_.toUtf8().constData(), port_, kTimeout);
  if (context_ == nullptr || context_->err != 0) {
    const QString reason =
        context_ != nullptr ? QString::fromUtf8(context_->errstr) : QStringLiteral("out of memory");
    if (context_ != nullptr) redisFree(context_);
    // Left null after a failure, so that the next command starts by connecting and the destructor
    // frees nothing twice.
    context_ = nullptr;
    throw Error(QStringLiteral("cannot reach the document store redis://%1:%2: %3")
                    .arg(host_)
                    .arg(port_)
                    .arg(reason));
  }
  // The timeout given above covers connecting; this one bounds the reads and writes of later
  // commands.
  redisSetTimeout(context_, kTimeout);
}

// Sends one command and returns what read makes of the reply. The reply is freed right after read,
// so read must copy what it keeps. The return type is deduced, so this definition has to stand
// above put and file.
template <typename Read>
auto RedisStore::command(std::initializer_list<QByteArray> arguments, Read read) {
  std::vector<const char*> parts;
  std::vector<size_t> sizes;
  for (const QByteArray& argument : arguments) {
    parts.push_back(argument.constData());
    // Passing sizes lets document bytes contain zeros, which would end a plain C string.
    sizes.push_back(size_t(argument.size()));
  }
  std::lock_guard lock(mutex_);
  // A connection that failed before is made again once.
  for (int attempt = 0;; ++attempt) {
    if (context_ == nullptr) connect();
    auto* reply = static_cast<redisReply*>(
        redisCommandArgv(context_, int(parts.size()), parts.data(), sizes.data()));
    // No reply means the connection failed, and hiredis cannot use such a context again. The first
    // failure goes round to connect anew, the second throws. An error reply from the server,
    // handled below, is not retried.
    if (reply == nullptr) {
      const QString reason = QString::fromUtf8(context_->errstr);
      redisFree(context_);
      context_ = nullptr;
      if (attempt == 0) continue;
      throw Error(
          QStringLiteral("document store redis://%1:%2: %3").arg(host_).arg(port_).arg(reason));
    }
    if (reply->type == REDIS_REPLY_ERROR) {
      const QString reason = QString::fromUtf8(reply->str, qsizetype(reply->len));
      freeReplyObject(reply);
      throw Error(
          QStringLiteral("document store redis://%1:%2: %3").arg(host_).arg(port_).arg(reason));
    }
    auto result = read(*reply);
    freeReplyObject(reply);
    return result;
  }
}

// True when this call stored the document. If the key exists, Redis answers nil instead of a
// status, and the result is false.
bool RedisStore::put(const QString& id, const QByteArray& bytes) {
  // NX: the first instance to keep a document keeps it; the same id is the same bytes.
  return command({"SET", key(id), bytes, "NX"},
                 [](const redisReply& reply) { return reply.type == REDIS_REPLY_STATUS; });
}

std::optional<QString> RedisStore::file(const QString& id) {
  const QString path = QStringLiteral("%1/%2.keldoc").arg(spool_, id);
  if (QFileInfo::exists(path)) return path;
  const std::optional<QByteArray> bytes =
      command({"GET", key(id)}, [](const redisReply& reply) -> std::optional<QByteArray> {
        // An unknown id gives a nil reply and so nullopt; an empty document is still a string, of
        // length 0.
        if (reply.type != REDIS_REPLY_STRING) return std::nullopt;
        return QByteArray(reply.str, qsizetype(reply.len));
      });
  if (!bytes) return std::nullopt;
  OutputFile out(path);
  out.write(*bytes);
  out.commit();
  return path;
}

}  // namespace keldoc
