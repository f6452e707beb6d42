#pragma once

#include <QPrintEngine>
#include <QString>
#include <QStringList>
#include <optional>

namespace keldoc {

// Qt keeps the options that its print dialog hands on to CUPS with the job,
// as name and value pairs, under this print-engine key.
inline const auto kCupsJobOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// What the print system said to the last request of this thread, when it refused it.
std::optional<QString> cupsRefusal();

// Where the print system was looked for, when no CUPS scheduler answers there: a socket path
// or host and port. Nothing when it answers, or when nothing has asked the print system yet.
std::optional<QString> unreachablePrintSystem();

// The resolution in dots per inch that a job on the queue prints at: the one its options
// choose, else the queue's own choice, else its default. Unknown when the print system does
// not say.
std::optional<int> cupsPrintResolution(const QString& queue, const QStringList& jobOptions);

// A resolution as CUPS and PPD options write it ("300dpi", "600x1200dpi", "118dpcm"), in dots
// per inch along its finer direction.
std::optional<int> parseResolution(const QString& value);

}  // namespace keldoc
