#include "dupvault/vault.h"

#include <limits>

#include "dupvault/backgroundexpire.h"
#include "dupvault/dbcount.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"
#include "plugin_common/plugincommon.h"

namespace dupvault {

TDupVault::TDupVault(TLogFn log, std::string module_folder, TVaultOptions options)
    : log_(std::move(log)), module_folder_(std::move(module_folder)), options_(std::move(options)) {
  // Before the host names its settings folder, DBFolder stands for the plug-in's own
  // folder; no database is touched until then.
  auto state = std::make_shared<TVaultState>();
  state->Settings.DBFolder = module_folder_;
  state_.Publish(std::move(state));
}

TDupVault::~TDupVault() {
  Shutdown();
}

int32_t TDupVault::Today() const {
  return options_.Today ? options_.Today() : platform::Today();
}

int32_t TDupVault::CutOffDay(const DupvaultSettings& s) const {
  // A row of exactly Expire days ago stays; one day older goes.
  const int64_t cut_off = int64_t{Today()} - s.Expire;
  return cut_off < std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::min()
                                                       : static_cast<int32_t>(cut_off);
}

void TDupVault::Log(const std::string& line) const {
  if (log_) log_(line);
}

void TDupVault::Log(std::u8string_view line) const {
  Log(platform::Utf8ToCp932(line));
}

bool TDupVault::SetSettingsFolder(std::string_view folder) {
  // No folder at all would put the files at the root of the current drive.
  if (folder.empty()) return true;
  std::lock_guard guard(settings_mutex_);
  const std::string dir = platform::IncludeTrailingPathDelimiter(folder);
  if (!module_folder_.empty())
    plugin_common::MoveIniSection(plugin_common::kSettingsFileName, module_folder_, dir,
                                  kDupvaultSection);

  auto next = std::make_shared<TVaultState>(*state_.Get());
  next->SettingsFile = dir + plugin_common::kSettingsFileName;
  next->Settings.DBFolder = dir;
  const TSettingsRead read = LoadDupvaultSettings(next->SettingsFile, next->Settings);
  // A DBFolder typed by hand may lack its delimiter, or end in a character whose second
  // byte is 0x5C: the database names must still land inside the folder.
  if (next->Settings.DBFolder.empty()) next->Settings.DBFolder = dir;
  next->Settings.DBFolder = platform::IncludeTrailingPathDelimiter(next->Settings.DBFolder);
  next->Paths = TDatabasePaths::In(next->Settings.DBFolder);
  const TDatabasePaths paths = next->Paths;
  state_.Publish(std::move(next));

  MoveOldDatabases(module_folder_, paths, log_);
  return read != TSettingsRead::Failed;
}

void TDupVault::SetSettings(const DupvaultSettings& settings) {
  std::lock_guard guard(settings_mutex_);
  auto next = std::make_shared<TVaultState>(*state_.Get());
  next->Settings = settings;
  state_.Publish(std::move(next));
}

void TDupVault::PrepareDatabases(IConvertProgress* progress) {
  const auto state = Current();
  if (!state->Paths.Known()) return;
  {
    std::lock_guard guard(prepare_mutex_);
    dupvault::PrepareDatabases(state->Paths, log_, progress);
  }
  LoadExtensionListInBackground();
}

void TDupVault::StartWorker(std::function<void()> body) {
  std::lock_guard guard(workers_mutex_);
  if (workers_stopped_) return;
  workers_.emplace_back([body = std::move(body)] {
    try {
      body();
    } catch (...) {
      // A worker's failure leaves its number or list as it was.
    }
  });
}

void TDupVault::WaitForWorkers() {
  std::vector<std::thread> running;
  {
    std::lock_guard guard(workers_mutex_);
    running.swap(workers_);
  }
  for (std::thread& t : running) t.join();
}

void TDupVault::LoadExtensionListInBackground() {
  const auto state = Current();
  if (!state->Paths.Known() || !Extensions()->Empty() ||
      !platform::FileExists(state->Paths.DownloadPath))
    return;
  if (extensions_loading_.exchange(true)) return;
  StartWorker([this, path = state->Paths.DownloadPath] {
    struct Done {
      std::atomic<bool>& flag;
      ~Done() { flag = false; }
    } done{extensions_loading_};
    TExtensionList list = LoadExtensionList(path);
    // Filled once: a list found later while this one was loading is kept.
    if (!list.Empty() && Extensions()->Empty())
      extensions_.Publish(std::make_shared<const TExtensionList>(std::move(list)));
  });
}

void TDupVault::RefreshCounts() {
  const auto state = Current();
  if (!state->Paths.Known()) return;
  // Each database is counted once per load; recordings move the number from then on.
  auto count = [&](const std::string& path, const char* sql, std::atomic<int32_t>& counter) {
    int32_t uncounted = -1;
    if (platform::FileExists(path) && counter.compare_exchange_strong(uncounted, 0))
      StartWorker([thread = TDBCountThread(path, sql, counter)]() mutable { thread.Execute(); });
  };
  count(state->Paths.StaticPath, "SELECT COUNT(crc) FROM collection_crcdata;",
        counters_.StaticEntries);
  count(state->Paths.DownloadPath, "SELECT COUNT(crc) FROM dlfile_crcdata;",
        counters_.DLFileEntries);
}

void TDupVault::StartBackgroundExpiry() {
  std::lock_guard guard(thread_mutex_);
  if (!expire_thread_)
    expire_thread_ =
        std::make_unique<TBackgroundExpireThread>(*this, options_.BackgroundIntervalMs);
}

void TDupVault::StopBackgroundExpiry() {
  std::unique_ptr<TBackgroundExpireThread> thread;
  {
    std::lock_guard guard(thread_mutex_);
    thread.swap(expire_thread_);
  }
  // The destructor asks the thread to end and waits for it.
  thread.reset();
}

bool TDupVault::BackgroundExpiryReferenced() const {
  std::lock_guard guard(thread_mutex_);
  return expire_thread_ != nullptr;
}

void TDupVault::StopThreads() {
  StopBackgroundExpiry();
  {
    std::lock_guard guard(workers_mutex_);
    workers_stopped_ = true;
  }
  WaitForWorkers();
}

void TDupVault::Shutdown() {
  StopThreads();
  // Statements that could not be written so far get one last try.
  FlushPending();
}

}  // namespace dupvault
