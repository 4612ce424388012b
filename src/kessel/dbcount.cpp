/*
 * Counts the rows of dlfile_crcdata on a detached thread and passes the count to a callback
 * guarded by a mutex, so Drop on another thread can cancel delivery. The thread holds a shared_ptr
 * copy, which keeps the TDBCount alive until the thread ends even after the caller releases its
 * own.
 */
#include "kessel/dbcount.h"

#include <exception>
#include <thread>

#include "database/db_operate.h"
#include "platform/text.h"

namespace kessel {

// The fixed text is converted from UTF-8 to code page 932, the program's internal encoding, on
// both sides of the decimal count.
std::string CountText(uint32_t count) {
  // "検出: %u エントリ"
  return platform::Utf8ToCp932(u8"検出: ") + std::to_string(count) +
         platform::Utf8ToCp932(u8" エントリ");
}

std::optional<uint32_t> CountDownloadEntries(const std::string& download_db_path) {
  database::TSQLiteDB db;
  database::TFreeSQLiteResult rows;
  if (!db.Open(download_db_path, false) ||
      !db.Exec("SELECT COUNT(crc) FROM dlfile_crcdata;", &rows) || rows->Next() != 1) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(rows->GetInt(0));
}

std::shared_ptr<TDBCount> TDBCount::Start(std::string download_db_path,
                                          std::function<void(uint32_t)> deliver) {
  auto counter = std::make_shared<TDBCount>();
  counter->Deliver = std::move(deliver);
  std::thread([counter, path = std::move(download_db_path)] {
    std::optional<uint32_t> count;
    try {
      count = CountDownloadEntries(path);
    } catch (const std::exception&) {
    }
    // Delivery runs under the lock, so Drop waits for a callback already running and afterwards
    // finds none to call.
    std::lock_guard<std::mutex> lock(counter->Mutex);
    if (count && counter->Deliver) counter->Deliver(*count);
  }).detach();
  return counter;
}

void TDBCount::Drop() {
  std::lock_guard<std::mutex> lock(Mutex);
  Deliver = nullptr;
}

}  // namespace kessel
