#pragma once

#include <atomic>

namespace keldoc {

// One request's abort flag: whoever stops the request (a signal, the window, a deadline) sets
// it, and everyone working for the request reads it between objects, bands and pages. Setting
// it is safe from a signal handler.
class CancelFlag {
 public:
  CancelFlag() = default;
  CancelFlag(const CancelFlag&) = delete;
  CancelFlag& operator=(const CancelFlag&) = delete;

  void cancel() noexcept { cancelled_.store(true, std::memory_order_relaxed); }
  bool cancelled() const noexcept { return cancelled_.load(std::memory_order_relaxed); }

 private:
  static_assert(std::atomic<bool>::is_always_lock_free);
  std::atomic<bool> cancelled_ = false;
};

}  // namespace keldoc
