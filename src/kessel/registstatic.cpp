/*
 * Registrations run on detached threads, and each is counted in a RunningRegistrations so that
 * shutdown can wait for it. Start counts a registration before the thread exists, and the thread
 * uncounts it at its end, whether the database calls succeed or throw. Ended wakes every
 * WaitForNone waiter. One process-wide mutex serialises the find-or-add of a collection.
 */
#include "kessel/registstatic.h"

#include <chrono>
#include <exception>
#include <memory>
#include <thread>

#include "database/collection.h"

namespace kessel {
namespace {

// A function-local static, so every registration thread shares this one mutex, created on first
// use.
std::mutex& FindOrAddMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

void RunningRegistrations::Started() {
  std::lock_guard<std::mutex> lock(Mutex);
  ++Running;
}

void RunningRegistrations::Ended() {
  std::lock_guard<std::mutex> lock(Mutex);
  --Running;
  None.notify_all();
}

int32_t RunningRegistrations::Count() const {
  std::lock_guard<std::mutex> lock(Mutex);
  return Running;
}

bool RunningRegistrations::WaitForNone(int64_t timeout_ms) {
  std::unique_lock<std::mutex> lock(Mutex);
  const auto none = [this] { return Running == 0; };
  if (timeout_ms < 0) {
    None.wait(lock, none);
    return true;
  }
  return None.wait_for(lock, std::chrono::milliseconds(timeout_ms), none);
}

void TRegistToStaticThread::Start(const std::string& static_db_path, RunningRegistrations& running,
                                  crclist::TCRCBase& moved, const std::string& collection_name) {
  auto list = std::make_shared<crclist::TCRCBase>();
  list->Assign(moved);
  // Counted before the thread is created; if creating it throws, the catch below uncounts it so
  // that waiters are not held for ever.
  running.Started();
  try {
    std::thread([path = static_db_path, name = collection_name, list, &running] {
      try {
        int32_t id;
        {
          // Two registrations of one name (a collection moved twice in a row) would both
          // miss it and make two collections of that name.
          std::lock_guard<std::mutex> lock(FindOrAddMutex());
          id = database::FindCollectionId(path, name);
          if (id == -1) id = database::InsertCollection(path, name, -1);
        }
        if (id != -1) database::InsertCollectionEntries(path, id, list.get());
      } catch (const std::exception&) {
      }
      running.Ended();
    }).detach();
  } catch (...) {
    running.Ended();
    throw;
  }
}

}  // namespace kessel
