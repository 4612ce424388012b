// dupvault from start to end: its settings and database folder, the duplicate check and
// the recording of saved files through the list of statements waiting for download.db,
// the article filter, the expiry of old records in its four timings, and the counters of
// the status monitor. The DLL's handlers decode the host's records and forward here.
//
// Threads: the host calls on any of its threads at once; the background expiry thread
// and the counting threads run beside them. What the handlers read of the settings and
// paths is one immutable state, replaced whole. The plug-in lock guards the waiting
// statements and the expiry queue and is held only while they are changed: the database
// work of a flush runs outside it, one flush at a time, so that no host thread waits
// for another's database work to add a statement.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "dupvault/dbman.h"
#include "dupvault/filename.h"
#include "dupvault/lock.h"
#include "dupvault/settings.h"
#include "plugin_common/published.h"

namespace dupvault {

// A file record of events 259 and 512 as the engine reads it.
struct TFileRecordView {
  int32_t Value = 0;
  std::string_view FileName;
  int64_t Size = 0;
  uint32_t CRC = 0;

  // Only records within the host's limit of 64, with a CRC and a size, are looked at.
  bool Usable() const { return Value <= 64 && CRC != 0 && Size > 0; }
};

// The four numbers of the status monitor, changed only atomically. An entry count is -1
// until its database has been counted once.
struct TCounters {
  std::atomic<int32_t> StaticEntries{-1};
  std::atomic<int32_t> StaticHits{0};
  std::atomic<int32_t> DLFileEntries{-1};
  std::atomic<int32_t> DLFileHits{0};
};

// One expired download record, as listed for the background expiry (the 32 bits of each
// column).
struct TExpireRecord {
  uint32_t crc;
  uint32_t size;
};

// What the handlers read: the settings and where the files are.
struct TVaultState {
  DupvaultSettings Settings;
  std::string SettingsFile;  // "" until the host names its settings folder
  TDatabasePaths Paths;      // unknown (empty) until then: no database is touched
};

class TBackgroundExpireThread;

struct TVaultOptions {
  int BackgroundIntervalMs = 1000;  // the background expiry's pause between steps
  std::function<int32_t()> Today;   // today's day number; the clock's when empty
};

class TDupVault {
 public:
  // log receives the lines for the host log (code page 932); module_folder is the
  // plug-in's own folder, where an earlier layout kept settings and databases ("" when
  // unknown).
  TDupVault(TLogFn log, std::string module_folder, TVaultOptions options = {});
  ~TDupVault();
  TDupVault(const TDupVault&) = delete;
  TDupVault& operator=(const TDupVault&) = delete;

  // The state a call starts with; valid for as long as the caller holds it.
  std::shared_ptr<const TVaultState> Current() const { return state_.Get(); }

  // --- settings and databases ---
  // The host's settings folder (event 1025): moves an old "DUPVAULT" section there from
  // the plug-in's folder, reads the settings (DBFolder, when set, names the database
  // folder; else it is this folder), and moves databases an earlier layout left in the
  // plug-in's folder. False when the settings file exists but cannot be read (the caller
  // logs it); the settings then stay as they were. An empty folder changes nothing.
  bool SetSettingsFolder(std::string_view folder);
  // Publishes new settings (the paths stay).
  void SetSettings(const DupvaultSettings& settings);
  // Events 4 and 1: static.db and download.db exist afterwards, an old dlfile.db is
  // converted (one caller at a time). Then the filter's extension list is loaded in the
  // background if it is still empty.
  void PrepareDatabases(IConvertProgress* progress = nullptr);

  // --- duplicate check and recording ---
  // Event 259: 0 for a duplicate (in static.db, else in download.db; a download.db hit
  // queues a refresh of the found rows to today and the real size), 1 otherwise.
  int32_t CheckFile(const TFileRecordView& file);
  // Event 512: queues the record's INSERT, runs one background expiry step, flushes.
  void RecordFile(const TFileRecordView& file, std::string_view saved_path);
  void QueueStatement(std::string statement);
  // Runs every waiting statement in order in one transaction on download.db. When the
  // file cannot be opened or the transaction not committed, the statements stay for the
  // next flush. When another thread is flushing, that one takes these statements too and
  // this call returns at once. True when nothing is left waiting that this call could
  // have written.
  bool FlushPending() { return Flush(TFlushSync::Full); }
  std::size_t PendingCount() const;

  // --- article filter ---
  // The filter function (event 769): true when the subject names a file that static.db or
  // download.db holds by exactly that name, unless its series is excluded.
  bool Filter(std::string_view subject) const;
  std::shared_ptr<const TExtensionList> Extensions() const { return extensions_.Get(); }
  // Starts loading the extension list in the background when it is empty, download.db
  // exists and no load is running.
  void LoadExtensionListInBackground();

  // --- expiry ---
  // Timing other than background, or forced: the waiting statements and then one ranged
  // delete of the expired rows, in one transaction. Background timing, not forced: lists
  // the expired rows into the queue when it is empty.
  void RunExpiry(bool forced);
  // Moves up to 5 queued records into delete statements (background timing only); false
  // once the queue has run dry (logged once) or is empty.
  bool BackgroundExpiryStep();
  // The background thread, when none is referenced; it stays referenced after it ends,
  // until StopBackgroundExpiry.
  void StartBackgroundExpiry();
  // Asks the thread to end, waits for it and drops it. Never called with the plug-in lock
  // held.
  void StopBackgroundExpiry();
  bool BackgroundExpiryReferenced() const;
  std::size_t ExpiryQueueLength() const;

  // --- status monitor ---
  TCounters& Counters() { return counters_; }
  const TCounters& Counters() const { return counters_; }
  // Starts a counting thread for each database that exists and has not been counted.
  void RefreshCounts();

  // --- end ---
  // Waits for the counting and loading threads started so far.
  void WaitForWorkers();
  // Stops the background expiry and every worker; no new worker starts afterwards.
  void StopThreads();
  // StopThreads, then one last flush of the statements still waiting.
  void Shutdown();

 private:
  friend class TBackgroundExpireThread;

  // How a flush commits. The background thread's commits do not wait for the disk, as the
  // one-shot expiry's do not: a host thread reading download.db meanwhile waits for the
  // commit, and with the disk's flush that is tens of milliseconds on a slow disk.
  enum class TFlushSync { Full, Off };
  bool Flush(TFlushSync sync);

  int32_t Today() const;
  int32_t CutOffDay(const DupvaultSettings& s) const;
  void Log(const std::string& line) const;
  void Log(std::u8string_view line) const;
  void StartWorker(std::function<void()> body);
  // Flushing: one thread at a time does the database work of the waiting statements.
  // ClaimFlush waits for the current flusher when wait is set, else gives up at once.
  bool ClaimFlush(std::vector<std::string>& batch, bool wait);
  // Ends a flush: on failure the batch goes back before whatever was queued meanwhile.
  void EndFlush(std::vector<std::string>& batch, bool written);
  void FillExpiryQueue(const TVaultState& state);

  const TLogFn log_;
  const std::string module_folder_;
  const TVaultOptions options_;

  plugin_common::TPublished<TVaultState> state_;
  std::mutex settings_mutex_;  // one writer of the state at a time
  std::mutex prepare_mutex_;   // one creation or conversion at a time

  // The plug-in lock and what it guards.
  mutable TLockableObject lock_;
  std::condition_variable_any flush_done_;
  std::vector<std::string> pending_;
  bool flushing_ = false;
  std::deque<TExpireRecord> expiry_queue_;

  std::mutex fill_mutex_;  // one listing of expired rows at a time
  mutable std::mutex thread_mutex_;
  std::unique_ptr<TBackgroundExpireThread> expire_thread_;

  TCounters counters_;
  plugin_common::TPublished<TExtensionList> extensions_;
  std::atomic<bool> extensions_loading_{false};

  std::mutex workers_mutex_;
  std::vector<std::thread> workers_;
  bool workers_stopped_ = false;
};

}  // namespace dupvault
