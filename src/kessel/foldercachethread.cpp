#include "kessel/foldercachethread.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "crclist/crc32.h"
#include "database/boundstatement.h"
#include "database/db_operate.h"
#include "kessel/crccalcthread.h"
#include "kessel/filechecksum.h"
#include "kessel/storedatabasethread.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"

namespace kessel {

using database::BoundStatement;
namespace {

// Skips a file only when a row holds its id and its path: ids are 32-bit, so among many
// files some pairs share one, and an id alone would keep such a file out for ever.
constexpr std::string_view kIdCheck =
    "SELECT COUNT(fileid) FROM filelist WHERE fileid = ?1 AND filename = ?2;";

// A commit is asked for at every this many queued results...
constexpr uint32_t kCommitQueueTrigger = 500;
// ...and otherwise by the first result this many wait cycles after the last request.
constexpr int32_t kCommitTicks = 15;
// The most rows one transaction takes from the commit queue.
constexpr std::size_t kCommitBatch = 1001;

struct FileToScan {
  std::string Name;
  int64_t Size;
};

// The listing's name lost a character that code page 932 lacks ('?' stands in for it),
// so no file answers to it.
bool NameLost(const std::string& name, const std::string& full_path) {
  return name.find('?') != std::string::npos && !platform::FileExists(full_path) &&
         !platform::DirectoryExists(full_path);
}

}  // namespace

uint32_t MakeFileId(const std::string& path, uint32_t size) {
  const std::string text = platform::AnsiUpperCase(path) + "/" + std::to_string(size);
  return crclist::CalcCRC32(text.data(), text.size());
}

TCreateFolderCacheThread::TCreateFolderCacheThread(int worker_count, bool rebuild,
                                                   std::string folder, int32_t folder_id,
                                                   std::string database_path, BuildTiming timing)
    : DatabasePath_(std::move(database_path)),
      Rebuild_(rebuild),
      RootFolder_(std::move(folder)),
      FolderId_(folder_id),
      InitialWorkers_(std::max(worker_count, 1)),
      Timing_(timing),
      Thread_([this] { Execute(); }) {}

TCreateFolderCacheThread::~TCreateFolderCacheThread() {
  if (Thread_.joinable()) Thread_.join();
  // Files no worker took (a cancelled build) and results no commit took.
  for (uint32_t i = CalcCursor; i < CalcQueue.GetCount(); ++i) {
    delete static_cast<TCalcQueue*>(CalcQueue.Get(static_cast<int32_t>(i)));
  }
  for (uint32_t i = 0; i < CommitQueue.GetCount(); ++i) {
    delete static_cast<TCalcQueue*>(CommitQueue.Get(static_cast<int32_t>(i)));
  }
}

uint32_t TCreateFolderCacheThread::CommitQueueLength() const {
  crclist::TTagAutoLock lock(&CommitQueue);
  return CommitQueue.GetCount();
}

std::string TCreateFolderCacheThread::CurrentFolderText() const {
  std::string current;
  {
    std::lock_guard<std::mutex> lock(TextMutex_);
    current = CurrentFolder_;
  }
  // The registered folder's parent goes, so that the text begins with its own name.
  const std::string parent = platform::ExtractFilePath(RootFolder_);
  if (!parent.empty() && current.starts_with(parent)) current.erase(0, parent.size());
  return current;
}

std::string TCreateFolderCacheThread::LastError() const {
  std::lock_guard<std::mutex> lock(TextMutex_);
  return LastError_;
}

void TCreateFolderCacheThread::SetLastError(std::string_view step, std::string_view message) {
  std::lock_guard<std::mutex> lock(TextMutex_);
  LastError_ = std::string(step) + std::string(message);
}

void TCreateFolderCacheThread::SetCurrentFolder(std::string folder) {
  std::lock_guard<std::mutex> lock(TextMutex_);
  CurrentFolder_ = std::move(folder);
}

void TCreateFolderCacheThread::StartWorker() {
  {
    std::lock_guard<std::mutex> lock(WorkersMutex_);
    ++RunningWorkers_;
  }
  Workers.push_back(std::make_unique<TCRCCalcThread>(&CRCDone_, this));
  WorkerCount_.store(static_cast<uint32_t>(Workers.size()));
}

void TCreateFolderCacheThread::WorkerEnded() {
  std::lock_guard<std::mutex> lock(WorkersMutex_);
  --RunningWorkers_;
  WorkersEnded_.notify_all();
}

bool TCreateFolderCacheThread::WaitForWorkers() {
  std::unique_lock<std::mutex> lock(WorkersMutex_);
  return WorkersEnded_.wait_for(lock, std::chrono::milliseconds(Timing_.PeriodMs),
                                [this] { return RunningWorkers_ == 0; });
}

void TCreateFolderCacheThread::UpdateProgress() {
  while (PendingWorkers_.load() > 0) {
    StartWorker();
    PendingWorkers_.fetch_sub(1);
  }
  if (CancelRequested_.load()) {
    for (auto& worker : Workers) worker->Terminate();
    StopRequested_.store(true);
  }
}

void TCreateFolderCacheThread::Execute() {
  std::unique_ptr<TStoreDatabaseThread> committer;
  try {
    for (int i = 0; i < InitialWorkers_; ++i) StartWorker();
    committer = std::make_unique<TStoreDatabaseThread>(DatabasePath_, this);
    if (RootFolder_.ends_with(platform::PathDelim)) RootFolder_.pop_back();
    ScanFolder(RootFolder_);
  } catch (const std::exception& e) {
    SetLastError("ScanFolder: ", e.what());
  }
  {
    // Workers waiting for work are woken to see that none will come. Under the queue's
    // lock, so that no GetFromQueue resets WorkEvent between the two.
    crclist::TTagAutoLock lock(&CalcQueue);
    ScanDoneEvent.Set();
    WorkEvent.Set();
  }
  SetCurrentFolder("");
  try {
    for (;;) {
      UpdateProgress();
      const bool ended = WaitForWorkers();
      Ticks_.fetch_add(1);
      if (ended) break;
    }
  } catch (const std::exception& e) {
    SetLastError("Execute: ", e.what());
  }
  for (auto& worker : Workers) worker->Terminate();
  Workers.clear();  // each waits for its thread
  WorkerCount_.store(0);
  if (committer) {
    // The last results are written; look for the end of the queue more often than once a
    // period, so that a build of a few files does not stand idle for a second.
    CommitEvent.Set();
    const int64_t poll_ms = std::min<int64_t>(Timing_.PeriodMs, 50);
    while (!IsCommitQueueEmpty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(poll_ms));
    }
    committer->Terminate();
    CommitEvent.Set();
    committer.reset();
  }
  Ended_.store(true);
  Finished.Set();
}

void TCreateFolderCacheThread::ScanFolder(const std::string& folder) {
  SetCurrentFolder(folder);
  UpdateProgress();
  if (StopRequested_.load()) return;

  // A drive root arrives without its delimiter ("C:"); it is listed as "C:\".
  const std::string listed =
      folder.empty() || folder.back() == ':' ? folder + platform::PathDelim : folder;
  std::vector<std::string> subfolders;
  std::vector<FileToScan> files;
  if (auto entries = platform::ListDirectory(listed)) {
    for (platform::DirEntry& e : *entries) {
      if (e.IsDirectory && !e.Name.starts_with('.')) {
        // A link back up to a folder being scanned would make the walk endless (two such
        // links double it at every level).
        if (e.IsLink && LeadsUp(folder + platform::PathDelim + e.Name, listed)) continue;
        subfolders.push_back(std::move(e.Name));
      } else if (!e.IsDirectory) {
        files.push_back({std::move(e.Name), e.Size});
      }
    }
  }

  if (!files.empty()) {
    FilesFound_.fetch_add(static_cast<uint32_t>(files.size()));
    database::TSQLiteDB db;
    if (db.Open(DatabasePath_, false)) {
      std::unique_ptr<BoundStatement> check;
      if (!Rebuild_) check = std::make_unique<BoundStatement>(db, kIdCheck);
      for (auto it = files.rbegin(); it != files.rend(); ++it) {
        try {
          const std::string path = folder + platform::PathDelim + it->Name;
          if (NameLost(it->Name, path)) {
            NamesSkipped_.fetch_add(1);
            continue;
          }
          if (it->Size < 0 || static_cast<uint64_t>(it->Size) >= kLargestCachedFile) {
            FilesTooLarge_.fetch_add(1);
            continue;
          }
          const uint32_t size = static_cast<uint32_t>(it->Size);
          TCalcQueue item;
          item.FolderId = FolderId_;
          item.FileId = MakeFileId(path, size);
          item.FileName = path;
          if (check) {
            check->BindUnsigned(1, item.FileId);
            check->BindText(2, path);
            const bool cached = check->Step() == 1 && check->ColumnInt(0) > 0;
            check->Reset();
            if (cached) continue;
          }
          if (size == 0) continue;  // an empty file has nothing to find it by
          AddToQueue(item);
          FilesQueued_.fetch_add(1);
          BytesQueued_.fetch_add(size);
        } catch (const std::exception& e) {
          SetLastError("ScanFolder: ", e.what());
        }
      }
    }
  }

  FoldersFound_.fetch_add(static_cast<uint32_t>(subfolders.size()));
  std::sort(subfolders.begin(), subfolders.end(), [](const std::string& a, const std::string& b) {
    return platform::AnsiUpperCase(a) < platform::AnsiUpperCase(b);
  });
  Ancestors_.push_back(listed);
  for (const std::string& name : subfolders) {
    ScanFolder(folder + platform::PathDelim + name);
  }
  Ancestors_.pop_back();
}

bool TCreateFolderCacheThread::LeadsUp(const std::string& link, const std::string& current) const {
  if (platform::SameFile(link, current)) return true;
  for (const std::string& ancestor : Ancestors_) {
    if (platform::SameFile(link, ancestor)) return true;
  }
  return false;
}

void TCreateFolderCacheThread::AddToQueue(const TCalcQueue& item) {
  try {
    auto copy = std::make_unique<TCalcQueue>(item);
    crclist::TTagAutoLock lock(&CalcQueue);
    CalcQueue.Add(0, copy.get());
    copy.release();
    WorkEvent.Set();
  } catch (const std::exception& e) {
    SetLastError("AddToQueue: ", e.what());
  }
}

TCalcQueue* TCreateFolderCacheThread::GetFromQueue() {
  try {
    crclist::TTagAutoLock lock(&CalcQueue);
    if (CalcCursor < CalcQueue.GetCount()) {
      return static_cast<TCalcQueue*>(CalcQueue.Get(static_cast<int32_t>(CalcCursor++)));
    }
    // Every item has been handed out: the list goes as a whole, with no shifting. Once
    // the scan is over the event stays set, so that no worker waits for what cannot come.
    if (!ScanDoneEvent.IsSet()) WorkEvent.Reset();
    CalcQueue.Clear();
    CalcCursor = 0;
  } catch (const std::exception& e) {
    SetLastError("GetFromQueue: ", e.what());
  }
  return nullptr;
}

void TCreateFolderCacheThread::AddToCommitQueue(TCalcQueue* item) {
  std::unique_ptr<TCalcQueue> owned(item);
  try {
    crclist::TTagAutoLock lock(&CommitQueue);
    CommitQueue.Add(0, owned.get());
    owned.release();
    if (CommitQueue.GetCount() >= kCommitQueueTrigger || Ticks_.load() >= kCommitTicks) {
      Ticks_.store(0);
      CommitEvent.Set();
    }
  } catch (const std::exception& e) {
    SetLastError("AddToCommitQueue: ", e.what());
  }
}

std::vector<std::unique_ptr<TCalcQueue>> TCreateFolderCacheThread::GetFromCommitQueue() {
  std::vector<std::unique_ptr<TCalcQueue>> batch;
  try {
    crclist::TTagAutoLock lock(&CommitQueue);
    batch.reserve(std::min<std::size_t>(CommitQueue.GetCount(), kCommitBatch));
    while (CommitQueue.GetCount() > 0 && batch.size() < kCommitBatch) {
      batch.emplace_back(static_cast<TCalcQueue*>(CommitQueue.Get(0)));
      CommitQueue.Delete(0);
    }
    if (CommitQueue.GetCount() == 0) {
      CommitQueue.Clear();
      CommitEvent.Reset();
    }
  } catch (const std::exception& e) {
    SetLastError("GetFromCommitQueue: ", e.what());
  }
  return batch;
}

bool TCreateFolderCacheThread::IsCommitQueueEmpty() {
  crclist::TTagAutoLock lock(&CommitQueue);
  return CommitQueue.GetCount() == 0;
}

}  // namespace kessel
