// State that host threads read while a reload or a confirmed dialog replaces it: the
// state is immutable once published and replaced whole. A reader takes its own
// reference for the length of its call, so a replacement never frees what a running
// call still uses; the last reader of an old state frees it.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace plugin_common {

template <class State>
class TPublished {
 public:
  explicit TPublished(std::shared_ptr<const State> initial = std::make_shared<const State>())
      : state_(std::move(initial)) {}
  TPublished(const TPublished&) = delete;
  TPublished& operator=(const TPublished&) = delete;

  std::shared_ptr<const State> Get() const {
    std::lock_guard lock(mutex_);
    return state_;
  }

  // The old state goes when its last reader lets go of it, outside the lock.
  void Publish(std::shared_ptr<const State> next) {
    {
      std::lock_guard lock(mutex_);
      state_.swap(next);
    }
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const State> state_;
};

}  // namespace plugin_common
