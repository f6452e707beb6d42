/*
 * Reads the list of documents and decides which of them a task takes. parseShard checks the index
 * and count once, and Shard::takes then tests each position or path by a remainder. Tasks do not
 * talk to each other, so they split the work correctly only if all are given the same manifest,
 * count and rule.
 */
#include "batch_manifest.h"

#include <QFile>
#include <cstdio>

#include "error.h"
#include "file_name.h"
#include "tool_command.h"

namespace keldoc {
namespace {

// Schedulers that start each task of an array with its index in the environment.
constexpr const char* kIndexVariables[] = {"SLURM_ARRAY_TASK_ID", "JOB_COMPLETION_INDEX"};

// Negative numbers are refused here, which keeps the unsigned casts in Shard::takes from wrapping.
int shardNumber(const QString& text, const QString& what) {
  bool ok = false;
  const int n = text.toInt(&ok);
  if (!ok || n < 0)
    throw UsageError{
        QStringLiteral("--shard: %1 must be a whole number, not \"%2\"").arg(what, text)};
  return n;
}

// The index the scheduler gave this task.
QString indexFromEnvironment() {
  // The first variable that is set wins, even if its text is no number; shardNumber then refuses
  // it.
  for (const char* name : kIndexVariables)
    if (qEnvironmentVariableIsSet(name)) return qEnvironmentVariable(name);
  throw UsageError{QStringLiteral(
      "--shard env/N needs SLURM_ARRAY_TASK_ID or JOB_COMPLETION_INDEX in the environment")};
}

}  // namespace

QStringList readManifest(const QString& source, bool nulSeparated) {
  const bool standardInput = source == QLatin1String("-");
  QFile file(standardInput ? QString() : source);
  if (!(standardInput ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly)))
    throw Error(QStringLiteral("cannot read the manifest %1: %2")
                    .arg(shownFileName(source), file.errorString()));
  const QByteArray bytes = file.readAll();
  // readAll returns what it got before an error, and a list cut short would otherwise pass for a
  // complete, smaller manifest.
  if (file.error() != QFileDevice::NoError)
    throw Error(QStringLiteral("cannot read the manifest %1: %2")
                    .arg(shownFileName(source), file.errorString()));
  QStringList paths;
  for (QByteArray entry : bytes.split(nulSeparated ? '\0' : '\n')) {
    // A manifest written on Windows ends its lines with CR LF.
    if (!nulSeparated && entry.endsWith('\r')) entry.chop(1);
    // The empty entry after a final separator is dropped, as are blank lines, so positions count
    // documents.
    if (!entry.isEmpty()) paths << decodeFileName(entry);
  }
  return paths;
}

bool Shard::takes(qsizetype position, const QString& path) const {
  // Shard 1/3 by position takes 1, 4, 7 and so on. By hash, a document stays in its shard when
  // lines are added or reordered.
  const std::uint64_t key = rule == Rule::Hash ? pathHash(path) : std::uint64_t(position);
  return key % std::uint64_t(count) == std::uint64_t(index);
}

std::uint64_t pathHash(const QString& path) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char byte : encodeFileName(path)) {
    // The cast keeps a byte above 127 from being sign-extended into the upper bits where char is
    // signed.
    hash ^= std::uint8_t(byte);
    hash *= 0x100000001b3u;
  }
  return hash;
}

Shard parseShard(const QString& text, const QString& rule) {
  Shard shard;
  if (rule == QLatin1String("hash"))
    shard.rule = Shard::Rule::Hash;
  else if (rule != QLatin1String("position"))
    throw UsageError{QStringLiteral("--shard-by takes position or hash, not \"%1\"").arg(rule)};
  const qsizetype slash = text.indexOf(QLatin1Char('/'));
  if (slash < 0)
    throw UsageError{QStringLiteral("--shard takes I/N or env/N, not \"%1\"").arg(text)};
  const QString index = text.left(slash);
  // Everything after the first slash has to be a number, so 1/2/3 fails on "2/3".
  shard.count = shardNumber(text.mid(slash + 1), QStringLiteral("N"));
  if (shard.count < 1) throw UsageError{QStringLiteral("--shard: N must be at least 1")};
  shard.index = shardNumber(index == QLatin1String("env") ? indexFromEnvironment() : index,
                            QStringLiteral("I"));
  if (shard.index >= shard.count)
    throw UsageError{QStringLiteral("--shard: the index %1 is not below the count %2 (shards are "
                                    "numbered 0 to N-1, as sbatch --array=0-%3 numbers tasks)")
                         .arg(shard.index)
                         .arg(shard.count)
                         .arg(shard.count - 1)};
  return shard;
}

}  // namespace keldoc
