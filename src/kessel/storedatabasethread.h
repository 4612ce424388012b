// The commit thread of the folder cache builder: writes checksummed files into
// foldercache.db in transactions of up to 1001 rows.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace kessel {

class TCreateFolderCacheThread;

class TStoreDatabaseThread {
 public:
  // Starts at once.
  TStoreDatabaseThread(std::string database_path, TCreateFolderCacheThread* builder);
  // Waits for the thread; call Terminate and wake it first.
  ~TStoreDatabaseThread();
  TStoreDatabaseThread(const TStoreDatabaseThread&) = delete;
  TStoreDatabaseThread& operator=(const TStoreDatabaseThread&) = delete;

  void Terminate() { Terminated.store(true); }

 private:
  void Execute();

  const std::string DatabasePath;
  TCreateFolderCacheThread* Builder;
  std::atomic<bool> Terminated{false};
  std::thread Thread_;
};

}  // namespace kessel
