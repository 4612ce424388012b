// A manual-reset event: once set, every waiter passes until it is reset.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

class ManualResetEvent {
 public:
  explicit ManualResetEvent(bool initially_set = false) : set_(initially_set) {}
  void Set();
  void Reset();
  bool IsSet() const;
  // Waits until set; false when timeout_ms passed first. A negative timeout waits forever.
  bool Wait(int64_t timeout_ms = -1);

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool set_;
};

}  // namespace platform
