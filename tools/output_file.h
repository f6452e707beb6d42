#pragma once

#include <QIODevice>
#include <QString>
#include <functional>

namespace keldoc {

// Writes one output file: `write` fills the device, and the file appears whole
// or not at all. Throws keldoc::Error naming the file and the cause.
void writeOutput(const QString& path, const std::function<void(QIODevice&)>& write);

}  // namespace keldoc
