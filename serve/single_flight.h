#pragma once

#include <QString>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace keldoc {

// One making of each key at a time: a caller that asks for a key being made waits for that
// making and shares its result, so that simultaneous misses of the cache cost one render.
template <typename Result>
class SingleFlight {
 public:
  // `make` must not throw.
  Result run(const QString& key, const std::function<Result()>& make) {
    std::unique_lock lock(mutex_);
    std::shared_ptr<Flight>& slot = flights_[key];
    if (slot) {
      const std::shared_ptr<Flight> flight = slot;
      done_.wait(lock, [&] { return flight->result.has_value(); });
      return *flight->result;
    }
    const std::shared_ptr<Flight> flight = slot = std::make_shared<Flight>();
    lock.unlock();
    Result result = make();
    lock.lock();
    flight->result = result;
    flights_.erase(key);
    done_.notify_all();
    return result;
  }

 private:
  struct Flight {
    std::optional<Result> result;
  };
  std::mutex mutex_;
  std::condition_variable done_;
  std::map<QString, std::shared_ptr<Flight>> flights_;
};

}  // namespace keldoc
