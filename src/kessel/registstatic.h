// Registration of moved entries in static.db, on a thread of its own per move, so that
// the window goes on while dupvault's database takes them. Shutdown waits for every
// registration still running.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "crclist/basecrc.h"

namespace kessel {

// The number of registrations in progress; must outlive them (wait with WaitForNone).
class RunningRegistrations {
 public:
  void Started();
  void Ended();
  int32_t Count() const;
  // Waits until no registration runs; false when timeout_ms passed first (negative: for
  // ever).
  bool WaitForNone(int64_t timeout_ms = -1);

 private:
  mutable std::mutex Mutex;
  std::condition_variable None;
  int32_t Running = 0;
};

class TRegistToStaticThread {
 public:
  // Copies the list and counts the registration as running before the thread starts,
  // so that a shutdown right after a move still waits for it. The thread looks the
  // collection up by name in static.db, adds it without a category when there is none,
  // adds the entries to it and ends; failures are silent.
  static void Start(const std::string& static_db_path, RunningRegistrations& running,
                    crclist::TCRCBase& moved, const std::string& collection_name);
};

}  // namespace kessel
