#include "dupvault/backgroundexpire.h"

#include "dupvault/vault.h"

namespace dupvault {

TBackgroundExpireThread::TBackgroundExpireThread(TDupVault& vault, int interval_ms)
    : vault_(vault), interval_ms_(interval_ms), thread_([this] { Execute(); }) {}

TBackgroundExpireThread::~TBackgroundExpireThread() {
  Terminate();
  WaitFor();
}

void TBackgroundExpireThread::WaitFor() {
  if (thread_.joinable()) thread_.join();
}

void TBackgroundExpireThread::Execute() {
  try {
    while (!stop_.Wait(interval_ms_)) {
      const bool more = vault_.BackgroundExpiryStep();
      vault_.Flush(TDupVault::TFlushSync::Off);
      if (!more) break;
    }
  } catch (...) {
    // Nothing may escape a thread; the statements stay queued for the next flush.
  }
  finished_ = true;
}

}  // namespace dupvault
