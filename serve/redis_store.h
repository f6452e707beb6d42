#pragma once

#include <QUrl>
#include <mutex>

#include "document_store.h"

struct redisContext;

namespace keldoc {

// Documents as values of a Redis server, keyed "keldoc:document:ID", shared by every instance
// of the service. A worker reads a copy in the spool folder, made the first time it is needed.
// One connection, taken in turn, made again after a failure.
class RedisStore : public DocumentStore {
 public:
  // Throws keldoc::Error when the server cannot be reached.
  RedisStore(const QUrl& server, const QString& spool);
  ~RedisStore() override;
  bool put(const QString& id, const QByteArray& bytes) override;
  std::optional<QString> file(const QString& id) override;

 private:
  void connect();
  // Runs a command of binary-safe arguments and hands its reply to `read`.
  template <typename Read>
  auto command(std::initializer_list<QByteArray> arguments, Read read);

  QString host_;
  int port_;
  QString spool_;
  std::mutex mutex_;
  redisContext* context_ = nullptr;
};

}  // namespace keldoc
