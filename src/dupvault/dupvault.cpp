// dupvault.dll: the database of downloaded files. It answers the host's duplicate check,
// records saved files, filters articles naming recorded files, expires old records, names
// CRC list files as a file type and shows a status monitor in the host's window.
#include <cstring>
#include <memory>

#include "dupvault/filetype.h"
#include "dupvault/progress.h"
#include "dupvault/stateframe.h"
#include "dupvault/vault.h"
#include "platform/text.h"
#include "plugin_frame/plugin.h"

using namespace plugin_frame;
using dupvault::TDupVault;

namespace {

// From QorvPlugin_Initialize to QorvPlugin_Uninitialize.
std::unique_ptr<TDupVault> g_vault;
// From event 1282 to unload; touched only on the host's thread that delivers events 4,
// 1 and 4096.
std::unique_ptr<dupvault::TStatusMonitorPanel> g_monitor;

dupvault::TFileRecordView ViewOf(const hostabi::FileRecord& r) {
  return {r.Value, r.FileName ? std::string_view(r.FileName) : std::string_view(), r.Size, r.CRC};
}

// The host's buffer, zeroed, then the text: what is cut to fit has no terminator of its
// own.
bool CopyToZeroedHostBuffer(const std::string& text, int32_t buffer, int32_t capacity) {
  char* out = HostRecord<char>(buffer);
  if (out == nullptr) return false;
  if (capacity > 0) std::memset(out, 0, static_cast<std::size_t>(capacity));
  return plugin_common::CopyToHostBuffer(text, out, capacity);
}

int ExpireTiming() {
  return g_vault->Current()->Settings.ExpireTiming;
}

void RefreshAndShowCounts() {
  if (!g_monitor) return;
  g_vault->RefreshCounts();
  g_monitor->Frame().ShowCounts(g_vault->Counters());
}

void PrepareDatabases() {
  dupvault::TConvertProgressWindow window;
  g_vault->PrepareDatabases(&window);
}

int32_t __stdcall SettingsFolderHandler(int32_t, int32_t, int32_t a3, int32_t, int32_t) {
  return Guarded(1, [&] {
    if (g_vault && !g_vault->SetSettingsFolder(HostText(a3)))
      Host().WriteLog(".ini File load fail.");
    return 1;
  });
}

int32_t __stdcall FileCheckHandler(int32_t, int32_t, int32_t a3, int32_t, int32_t) {
  return Guarded(1, [&] {
    const auto* record = HostRecord<const hostabi::FileRecord>(a3);
    if (record == nullptr || !g_vault) return 1;
    return g_vault->CheckFile(ViewOf(*record));
  });
}

int32_t __stdcall FileSavedHandler(int32_t, int32_t, int32_t a3, int32_t a4, int32_t) {
  return Guarded(0, [&] {
    const auto* record = HostRecord<const hostabi::FileRecord>(a3);
    if (record != nullptr && g_vault) g_vault->RecordFile(ViewOf(*record), HostText(a4));
    return 0;
  });
}

int32_t __stdcall FileTypeHandler(int32_t, int32_t, int32_t a3, int32_t a4, int32_t a5) {
  return Guarded(0, [&] {
    if (!g_vault) return 0;
    const auto type = dupvault::FileTypeDescription(HostText(a3), g_vault->Current()->Settings);
    return type && CopyToZeroedHostBuffer(*type, a4, a5) ? 1 : 0;
  });
}

int32_t __stdcall HostReadyHandler(int32_t, int32_t, int32_t, int32_t, int32_t) {
  return Guarded(1, [&] {
    if (!g_vault) return 1;
    PrepareDatabases();
    RefreshAndShowCounts();
    return 1;
  });
}

int32_t __stdcall DownloadStartHandler(int32_t, int32_t, int32_t, int32_t, int32_t) {
  return Guarded(1, [&] {
    if (!g_vault) return 1;
    PrepareDatabases();
    RefreshAndShowCounts();
    if (ExpireTiming() == dupvault::kExpireInBackground) g_vault->RunExpiry(false);
    g_vault->StopBackgroundExpiry();
    return 1;
  });
}

int32_t __stdcall DownloadEndHandler(int32_t, int32_t, int32_t, int32_t, int32_t) {
  return Guarded(1, [&] {
    if (!g_vault) return 1;
    const int timing = ExpireTiming();
    if (timing == dupvault::kExpireAtDownloadEnd) g_vault->RunExpiry(false);
    if (timing == dupvault::kExpireInBackground) g_vault->StartBackgroundExpiry();
    return 1;
  });
}

int32_t __stdcall ExpireHandler(int32_t, int32_t, int32_t, int32_t, int32_t) {
  return Guarded(1, [&] {
    if (g_vault && ExpireTiming() == dupvault::kExpireOnEvent) g_vault->RunExpiry(false);
    return 1;
  });
}

int32_t __stdcall StatusMonitorHandler(int32_t, int32_t, int32_t a3, int32_t a4, int32_t a5) {
  return Guarded(0, [&] {
    if (!g_vault || !g_vault->Current()->Settings.EnableStatusMonitor) return 0;
    static const std::string name = platform::Utf8ToCp932(u8"重複ファイル検出");
    CopyToZeroedHostBuffer(name, a4, a5);
    // At most one panel: a repeated event keeps the one the host shows.
    if (!g_monitor) {
      auto monitor = std::make_unique<dupvault::TStatusMonitorPanel>(HostRecord<HWND__>(a3));
      if (monitor->Handle() == nullptr) return 0;  // not a window that can hold one
      g_monitor = std::move(monitor);
    }
    return 1;
  });
}

int32_t __stdcall StatusRefreshHandler(int32_t, int32_t, int32_t, int32_t, int32_t) {
  return Guarded(1, [&] {
    if (g_vault) RefreshAndShowCounts();
    return 1;
  });
}

int32_t __stdcall FilterFunction(int32_t, int32_t, int32_t a3, int32_t, int32_t) {
  return Guarded(0, [&] {
    const auto* article = SizedHostRecord<const hostabi::FilterArticle>(a3);
    if (article == nullptr || article->Subject == nullptr || !g_vault) return 0;
    return g_vault->Filter(article->Subject) ? 1 : 0;
  });
}

// The settings dialog is not there yet: the host gets 0, as when no dialog can be shown.
int32_t __stdcall SettingsCallback(int32_t, int32_t, int32_t, int32_t, int32_t) {
  return 0;
}

int32_t __stdcall FilterRegistrationHandler(int32_t, int32_t, int32_t a3, int32_t, int32_t) {
  return Guarded(0, [&] {
    auto* d = SizedHostRecord<hostabi::FilterDescriptor>(a3);
    if (d == nullptr) return 0;
    static const std::string name = platform::Utf8ToCp932(u8"重複ファイル名検出");
    FillFilterDescriptor(*d, name, FilterFunction, 1, SettingsCallback);
    return 1;
  });
}

constexpr HandlerRegistration kRegistrations[] = {
    // A host that knows its settings folder hands it over here, at once.
    {hostabi::kSettingsFolder, SettingsFolderHandler, 0, 0},
    {hostabi::kFileCheck, FileCheckHandler, 0, 1},
    {hostabi::kFileTypeQuery, FileTypeHandler, 0, 1},
    {hostabi::kHostReady, HostReadyHandler, 0, 0},
    {hostabi::kDownloadStart, DownloadStartHandler, 0, 0},
    {hostabi::kDownloadEnd, DownloadEndHandler, 0, 0},
    {hostabi::kFileSaved, FileSavedHandler, 0, 1},
    {hostabi::kStatusMonitor, StatusMonitorHandler, 0, 0},
    {hostabi::kStatusRefresh, StatusRefreshHandler, 0, 0},
    {hostabi::kFilterRegister, FilterRegistrationHandler, 0, 0},
    {hostabi::kExpire, ExpireHandler, 0, 1},
};
constexpr HandlerWithdrawal kWithdrawals[] = {
    {hostabi::kStatusRefresh, StatusRefreshHandler, 0},
    {hostabi::kFileSaved, FileSavedHandler, 0},
    {hostabi::kFileCheck, FileCheckHandler, 0},
    {hostabi::kFileTypeQuery, FileTypeHandler, 0},
    {hostabi::kDownloadStart, DownloadStartHandler, 0},
    {hostabi::kDownloadEnd, DownloadEndHandler, 0},
    {hostabi::kStatusMonitor, StatusMonitorHandler, 0},
    {hostabi::kSettingsFolder, SettingsFolderHandler, 0},
    {hostabi::kHostReady, HostReadyHandler, 0},
    {hostabi::kFilterRegister, FilterRegistrationHandler, 0},
    {hostabi::kExpire, ExpireHandler, 0},
    // The filter function reached the host through the registration answer, not through
    // RegisterHandler; it points into this library all the same.
    {hostabi::kFilterCall, FilterFunction, 0},
};

}  // namespace

const PluginDescription& plugin_frame::Description() {
  static const PluginDescription d = {
      .EntryName = u8"重複ファイルデータベース",
      .EntryDescription = u8"重複（ダウンロード済み）ファイルに関する設定を行います.",
      .SettingsCallback = SettingsCallback,
      .Registrations = kRegistrations,
      .Withdrawals = kWithdrawals,
      // The engine exists before the 1025 handler is registered: a host that knows its
      // settings folder calls it at once.
      .Create =
          [] {
            g_vault = std::make_unique<TDupVault>(
                [](const std::string& line) { Host().WriteLog(line); }, Module().Folder);
          },
      // Before anything is withdrawn: no thread of the library may outlive it.
      .Stopping =
          [] {
            if (g_vault) g_vault->StopThreads();
          },
      .CloseWindows = [] { g_monitor.reset(); },
      // The engine's last flush tries once more to write what is still waiting.
      .Free = [] { g_vault.reset(); },
  };
  return d;
}
