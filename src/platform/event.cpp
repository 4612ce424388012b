/*
 * Guards one flag with a mutex. Set wakes all waiters, Reset only clears the flag, and Wait blocks
 * on the condition variable until it sees the flag set.
 */
#include "platform/event.h"

#include <chrono>

namespace platform {

void ManualResetEvent::Set() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = true;
  }
  cv_.notify_all();
}

void ManualResetEvent::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  set_ = false;
}

bool ManualResetEvent::IsSet() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return set_;
}

bool ManualResetEvent::Wait(int64_t timeout_ms) {
  // Past about 30 years the deadline would overflow the clock's nanosecond count.
  constexpr int64_t kForever = int64_t{1} << 40;
  std::unique_lock<std::mutex> lock(mutex_);
  // Negative and very large timeouts both take the untimed wait, which returns true only once the
  // flag is set.
  if (timeout_ms < 0 || timeout_ms >= kForever) {
    cv_.wait(lock, [this] { return set_; });
    return true;
  }
  return cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return set_; });
}

}  // namespace platform
