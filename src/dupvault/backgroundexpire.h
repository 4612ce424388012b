// The background expiry thread: once per interval it moves a few queued expired records
// into delete statements and flushes them, until the queue has run dry. Asked to end, it
// ends within the pause it is in.
#pragma once

#include <atomic>
#include <thread>

#include "platform/event.h"

namespace dupvault {

class TDupVault;

class TBackgroundExpireThread {
 public:
  // Runs at once.
  TBackgroundExpireThread(TDupVault& vault, int interval_ms);
  // Asks the thread to end and waits for it.
  ~TBackgroundExpireThread();
  TBackgroundExpireThread(const TBackgroundExpireThread&) = delete;
  TBackgroundExpireThread& operator=(const TBackgroundExpireThread&) = delete;

  void Terminate() { stop_.Set(); }
  void WaitFor();
  bool Finished() const { return finished_.load(); }

 private:
  void Execute();

  TDupVault& vault_;
  const int interval_ms_;
  platform::ManualResetEvent stop_;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace dupvault
