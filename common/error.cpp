/*
 * Maps error kinds to their report names and back through one table, so that the two directions
 * cannot disagree.
 */
#include "error.h"

#include <array>
#include <utility>

namespace keldoc {
namespace {

// A kind without a row here gets an empty name and cannot be found by name.
constexpr std::array<std::pair<ErrorKind, const char*>, 6> kKindNames = {{
    {ErrorKind::NotDocument, "not-document"},
    {ErrorKind::Malformed, "malformed"},
    {ErrorKind::BadValue, "bad-value"},
    {ErrorKind::InputOutput, "input-output"},
    {ErrorKind::Limit, "limit"},
    {ErrorKind::Cancelled, "cancelled"},
}};

}  // namespace

QString errorKindName(ErrorKind kind) {
  for (const auto& [k, name] : kKindNames)
    if (k == kind) return QString::fromLatin1(name);
  return {};
}

std::optional<ErrorKind> errorKindNamed(const QString& name) {
  for (const auto& [kind, n] : kKindNames)
    if (name == QLatin1String(n)) return kind;
  return std::nullopt;
}

}  // namespace keldoc
