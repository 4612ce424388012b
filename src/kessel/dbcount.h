// The count of downloads recorded in download.db, taken on a thread of its own at
// start-up so that a large database does not hold the window up.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kessel {

// The panel text for a count: "検出: %u エントリ".
std::string CountText(uint32_t count);

// The number of rows of dlfile_crcdata; nullopt when the database cannot be opened or
// has no such table.
std::optional<uint32_t> CountDownloadEntries(const std::string& download_db_path);

class TDBCount {
 public:
  // Counts on a thread of its own and hands the count to deliver, on that thread, unless
  // Drop was called first. A failed count delivers nothing.
  static std::shared_ptr<TDBCount> Start(std::string download_db_path,
                                         std::function<void(uint32_t)> deliver);
  // After Drop returns, deliver is not running and will never be called: the window
  // drops the count when it closes before the count arrives.
  void Drop();

 private:
  std::mutex Mutex;
  std::function<void(uint32_t)> Deliver;
};

}  // namespace kessel
