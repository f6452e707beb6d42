#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace keldoc {

// The input paths a manifest lists, in its order: one a line, or NUL-separated (as find -print0
// writes them) when `nulSeparated`; "-" reads standard input. Empty entries are skipped. Throws
// keldoc::Error when the manifest cannot be read.
QStringList readManifest(const QString& source, bool nulSeparated);

// Which documents of a manifest one of N independent tasks takes.
struct Shard {
  enum class Rule {
    Position,  // the document's position in the manifest, modulo N
    Hash,      // a stable hash of its path, modulo N: the same share whatever the order
  };
  int index = 0;
  int count = 1;
  Rule rule = Rule::Position;

  bool takes(qsizetype position, const QString& path) const;
};

// FNV-1a (64 bits) of the path's bytes: the same on every machine and every run.
std::uint64_t pathHash(const QString& path);

// "I/N", or "env/N" with I from SLURM_ARRAY_TASK_ID (a Slurm job array) or JOB_COMPLETION_INDEX
// (a Kubernetes indexed job); rule is "position" or "hash". Throws UsageError for anything else
// and for an index outside 0..N-1.
Shard parseShard(const QString& text, const QString& rule);

}  // namespace keldoc
