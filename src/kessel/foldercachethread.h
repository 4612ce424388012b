// The folder cache builder: one thread scans a registered folder and queues its files,
// worker threads (TCRCCalcThread) checksum them, and one commit thread
// (TStoreDatabaseThread) writes the results into foldercache.db in large transactions.
// The two queues are tagged lists guarded by their own locks; three manual-reset events
// wake the workers, tell them the scan is over and wake the commit thread.
//
// The builder is watched and steered through CacheBuildProgress: the finder's progress
// window and kessel-cli's progress line read the counters, add workers and cancel.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "crclist/taglist.h"
#include "kessel/cachebuildprogress.h"
#include "platform/event.h"

namespace kessel {

// One file on its way through the pipeline: made by the scan, filled by a worker, freed
// by the commit thread.
struct TCalcQueue {
  int32_t FolderId = 0;
  uint32_t FileId = 0;
  std::string FileName;  // full path
  uint32_t Size = 0;     // set by the worker: the mapped size
  uint32_t CRC = 0;      // set by the worker
};

// The file id: the CRC-32 of "%s/%u" from the upper-cased full path and the listed size.
// Two files can share one; the update compares the path as well.
uint32_t MakeFileId(const std::string& path, uint32_t size);

// The build's one period: the builder's wait for its workers, a worker's wait for work,
// the builder's check for the last commits. Tests shorten it.
struct BuildTiming {
  int64_t PeriodMs = 1000;
};

class TCRCCalcThread;
class TStoreDatabaseThread;

class TCreateFolderCacheThread final : public CacheBuildProgress {
 public:
  // Starts the build at once. rebuild: every file is checksummed again (the caller has
  // deleted the folder's rows); otherwise files already cached under the same path and
  // id are skipped.
  TCreateFolderCacheThread(int worker_count, bool rebuild, std::string folder, int32_t folder_id,
                           std::string database_path, BuildTiming timing = {});
  // Waits for the build to end.
  ~TCreateFolderCacheThread() override;
  TCreateFolderCacheThread(const TCreateFolderCacheThread&) = delete;
  TCreateFolderCacheThread& operator=(const TCreateFolderCacheThread&) = delete;

  // CacheBuildProgress
  uint32_t FoldersFound() const override { return FoldersFound_.load(); }
  uint32_t FilesFound() const override { return FilesFound_.load(); }
  uint32_t FilesQueued() const override { return FilesQueued_.load(); }
  uint32_t CRCDone() const override { return CRCDone_.load(); }
  uint64_t BytesQueued() const override { return BytesQueued_.load(); }
  uint64_t BytesDone() const override { return BytesDone_.load(); }
  uint32_t CommitQueueLength() const override;
  uint32_t WorkerCount() const override { return WorkerCount_.load(); }
  uint32_t FilesTooLarge() const override { return FilesTooLarge_.load(); }
  uint32_t NamesSkipped() const override { return NamesSkipped_.load(); }
  std::string CurrentFolderText() const override;
  std::string LastError() const override;
  void RequestAddWorker() override { PendingWorkers_.fetch_add(1); }
  uint32_t PendingWorkerRequests() const override { return PendingWorkers_.load(); }
  void RequestCancel() override { CancelRequested_.store(true); }
  bool WaitFinished(int64_t timeout_ms) override { return Finished.Wait(timeout_ms); }

  // For the workers and the commit thread.
  void AddToQueue(const TCalcQueue& item);
  // The next file to checksum, now owned by the caller; null when there is none (the
  // queue is then emptied as a whole and WorkEvent reset).
  TCalcQueue* GetFromQueue();
  // Takes ownership of a checksummed file.
  void AddToCommitQueue(TCalcQueue* item);
  // Up to 1001 files from the front of the commit queue, in order.
  std::vector<std::unique_ptr<TCalcQueue>> GetFromCommitQueue();
  bool IsCommitQueueEmpty();
  void SetLastError(std::string_view step, std::string_view message);
  void AddBytesDone(uint64_t bytes) { BytesDone_.fetch_add(bytes); }
  // Called by a worker as the last thing it does.
  void WorkerEnded();
  // True once the builder's run is over (the commit thread ends on seeing it).
  bool Ended() const { return Ended_.load(); }
  const BuildTiming& Timing() const { return Timing_; }
  const std::string& DatabasePath() const { return DatabasePath_; }

  platform::ManualResetEvent WorkEvent;      // the calculation queue holds work
  platform::ManualResetEvent ScanDoneEvent;  // the scan has finished
  platform::ManualResetEvent CommitEvent;    // the commit thread should write
  std::atomic<uint32_t> CRCDone_{0};         // raised by the workers

 private:
  void Execute();
  void ScanFolder(const std::string& folder);
  // The builder's progress point: starts requested workers, passes a cancel on.
  void UpdateProgress();
  void StartWorker();
  void SetCurrentFolder(std::string folder);
  // Waits up to the period for every worker to end; true when they have.
  bool WaitForWorkers();
  // Whether a linked folder is the folder being scanned (current) or one above it.
  bool LeadsUp(const std::string& link, const std::string& current) const;

  const std::string DatabasePath_;
  const bool Rebuild_;
  std::string RootFolder_;
  const int32_t FolderId_;
  const int InitialWorkers_;
  const BuildTiming Timing_;
  std::vector<std::string> Ancestors_;  // the folders the scan is inside of, outermost first

  std::atomic<uint32_t> FilesFound_{0}, FoldersFound_{1}, FilesQueued_{0}, FilesTooLarge_{0},
      NamesSkipped_{0}, WorkerCount_{0}, PendingWorkers_{0};
  std::atomic<uint64_t> BytesQueued_{0}, BytesDone_{0};
  std::atomic<int32_t> Ticks_{0};
  std::atomic<bool> CancelRequested_{false}, StopRequested_{false}, Ended_{false};

  mutable std::mutex TextMutex_;  // CurrentFolder_ and LastError_
  std::string CurrentFolder_;
  std::string LastError_;

  crclist::TTaggedList CalcQueue;            // TCalcQueue* waiting for a worker, tags 0
  mutable crclist::TTaggedList CommitQueue;  // TCalcQueue* waiting for the commit thread, tags 0
  uint32_t CalcCursor = 0;                   // guarded by CalcQueue's lock

  // The workers belong to the builder thread; RunningWorkers_ counts those not yet ended,
  // so that the wait for them knows no limit on their number.
  std::vector<std::unique_ptr<TCRCCalcThread>> Workers;
  std::mutex WorkersMutex_;
  std::condition_variable WorkersEnded_;
  int RunningWorkers_ = 0;

  platform::ManualResetEvent Finished;
  std::thread Thread_;  // last: starts once everything above exists
};

}  // namespace kessel
