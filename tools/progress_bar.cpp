/*
 * Counts finished items and redraws a single status line on standard error. Nothing here locks, so
 * step() calls must not overlap.
 */
#include "progress_bar.h"

#include <unistd.h>

#include <cstdio>

namespace keldoc {
namespace {

constexpr int kBarWidth = 30;
// Often enough to look alive, seldom enough to cost nothing beside a page.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

// A total below 2 shows nothing, which also keeps draw() from dividing by zero. drawn_ copies
// start_, so start_ must stay declared before it.
ProgressBar::ProgressBar(const QString& label, int total, const QString& unit)
    : label_(label),
      total_(total),
      unit_(unit),
      shown_(total > 1 && isatty(STDERR_FILENO)),
      start_(std::chrono::steady_clock::now()),
      drawn_(start_) {}

ProgressBar::~ProgressBar() {
  if (shown_ && done_ > 0) std::fputc('\n', stderr);
}

void ProgressBar::step() {
  ++done_;
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  // The last item skips the interval, so the bar ends full.
  if (done_ < total_ && now - drawn_ < kRedrawInterval) return;
  drawn_ = now;
  draw();
}

void ProgressBar::draw() {
  const double seconds = std::chrono::duration<double>(drawn_ - start_).count();
  // Multiplied in 64 bits, then rounded down: 7 of 20 gives 210 / 20 = 10 signs and 20 dots.
  const int filled = int(qint64(kBarWidth) * done_ / total_);
  const QString bar =
      QString(filled, QLatin1Char('#')) + QString(kBarWidth - filled, QLatin1Char('.'));
  const QString rate = seconds > 0
                           ? QStringLiteral("%1 %2/s").arg(done_ / seconds, 0, 'f', 1).arg(unit_)
                           : QString();
  std::fprintf(stderr, "\r%s [%s] %d/%d %s %s", qPrintable(label_), qPrintable(bar), done_, total_,
               qPrintable(unit_), qPrintable(rate));
  std::fflush(stderr);
}

}  // namespace keldoc
