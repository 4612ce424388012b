// A CRC worker of the folder cache builder: takes files from the builder's calculation
// queue, checksums each through a read-only mapped view and hands it to the commit queue.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace kessel {

class TCreateFolderCacheThread;

class TCRCCalcThread {
 public:
  // Starts at once.
  TCRCCalcThread(std::atomic<uint32_t>* crc_done, TCreateFolderCacheThread* builder);
  // Asks the worker to stop and waits for it.
  ~TCRCCalcThread();
  TCRCCalcThread(const TCRCCalcThread&) = delete;
  TCRCCalcThread& operator=(const TCRCCalcThread&) = delete;

  // The worker ends when it next comes back to its wait; a queue it is working through is
  // finished first.
  void Terminate() { Terminated.store(true); }

 private:
  void Execute();
  void CalcFiles();

  std::atomic<uint32_t>* CRCDone;
  TCreateFolderCacheThread* Builder;
  std::atomic<bool> Terminated{false};
  std::thread Thread_;
};

}  // namespace kessel
