#pragma once

#include <QString>
#include <chrono>

namespace keldoc {

// Items (pages unless named otherwise) done out of a total and the rate, redrawn on one line of
// standard error when it is a terminal; nothing at all when it is not, so logs stay clean.
class ProgressBar {
 public:
  ProgressBar(const QString& label, int total, const QString& unit = QStringLiteral("pages"));
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;
  ~ProgressBar();

  void step();

 private:
  void draw();

  QString label_;
  int total_;
  QString unit_;
  int done_ = 0;
  bool shown_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point drawn_;
};

}  // namespace keldoc
