#pragma once

#include <QByteArray>
#include <QString>
#include <variant>

namespace keldoc {

// Why a path under a root was not read.
enum class PathRefusal {
  NotFound,    // nothing by that name
  Forbidden,   // a hidden or dot component, a way out of the root, or no regular file
  TooLarge,    // more bytes than the caller takes
  Unreadable,  // the system refused to read it
};

// The bytes of the regular file that `relative` (components separated by '/') names under
// `root`. Refuses empty, "." and ".." components and names that begin with a dot before
// looking; the kernel then resolves the path beneath the root only, so that no symbolic link
// (nor one swapped in meanwhile) leads out of it; and anything but a regular file is refused
// without being opened for reading in a way that could block.
std::variant<QByteArray, PathRefusal> readFileUnder(const QString& root, const QString& relative,
                                                    qint64 maxBytes);

}  // namespace keldoc
