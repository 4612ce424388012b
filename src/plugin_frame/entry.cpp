// The three entry points every plug-in library exports, driven by the plug-in's
// description (plugin.h says in which order they do what).
#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/path.h"
#include "platform/text.h"
#include "plugin_frame/plugin.h"

namespace plugin_frame {
namespace {

ModuleInfo g_module;
HostLink g_host;

void Run(void (*hook)()) {
  if (hook) hook();
}

// The settings entry the host keeps a pointer to until it is unregistered: the record
// and its code page 932 texts live until the library is unloaded.
class SettingsEntry {
 public:
  explicit SettingsEntry(const PluginDescription& d)
      : name_(platform::Utf8ToCp932(d.EntryName)),
        description_(platform::Utf8ToCp932(d.EntryDescription)),
        record_{sizeof(hostabi::SettingsEntry), name_.c_str(), description_.c_str(), 0,
                d.SettingsCallback} {}
  SettingsEntry(const SettingsEntry&) = delete;
  SettingsEntry& operator=(const SettingsEntry&) = delete;
  const hostabi::SettingsEntry* Record() const { return &record_; }

 private:
  std::string name_, description_;
  hostabi::SettingsEntry record_;
};

const hostabi::SettingsEntry* EntryRecord() {
  static const SettingsEntry entry(Description());
  return entry.Record();
}

bool Withdrawn(const PluginDescription& d, const HandlerRegistration& r) {
  return std::any_of(d.Withdrawals.begin(), d.Withdrawals.end(), [&](const HandlerWithdrawal& w) {
    return w.Event == r.Event && w.Function == r.Function && w.Index == r.Index;
  });
}

// The withdrawals in order, then every registration they do not name, then the settings
// entry: a handler left registered would point into a library about to be unloaded.
void WithdrawAll(int32_t plugin, const PluginDescription& d) {
  for (const HandlerWithdrawal& w : d.Withdrawals)
    g_host.UnregisterHandler(plugin, w.Event, w.Function, w.Index);
  for (const HandlerRegistration& r : d.Registrations)
    if (!Withdrawn(d, r)) g_host.UnregisterHandler(plugin, r.Event, r.Function, r.Index);
  g_host.UnregisterSettingsEntry(plugin);
}

}  // namespace

const ModuleInfo& Module() {
  return g_module;
}

const HostLink& Host() {
  return g_host;
}

}  // namespace plugin_frame

using namespace plugin_frame;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  Guarded(0, [&] {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(instance, path, MAX_PATH);
    if (n > 0 && n < MAX_PATH) {
      g_module.Path =
          platform::Utf16ToCp932(std::u16string_view(reinterpret_cast<char16_t*>(path), n));
      g_module.Folder = platform::ExtractFilePath(g_module.Path);
    }
    Run(Description().Attach);
    return 0;
  });
  return TRUE;  // loading always succeeds
}

extern "C" int32_t __stdcall QorvPlugin_Initialize(int32_t plugin, int32_t host_object) {
  return Guarded(0, [&] {
    const PluginDescription& d = Description();
    if (!g_module.Path.empty()) plugin_common::LoadVersionInfo(g_module.Path, g_module.Version);
    Run(d.Create);
    if (!g_host.Acquire(host_object)) return 0;
    try {
      for (const HandlerRegistration& r : d.Registrations)
        g_host.RegisterHandler(plugin, r.Event, r.Function, r.Index, r.Flag);
      g_host.RegisterSettingsEntry(plugin, EntryRecord());
      Run(d.Configure);
      g_host.WriteLog(plugin_common::StartupLogLine(g_module.Version));
      Run(d.Start);
      return 1;
    } catch (...) {
      // The host unloads a library whose start-up failed: nothing of it may stay behind.
      WithdrawAll(plugin, d);
      g_host.Release();
      return 0;
    }
  });
}

extern "C" int32_t __stdcall QorvPlugin_Uninitialize(int32_t plugin) {
  return Guarded(1, [&] {
    const PluginDescription& d = Description();
    Run(d.Stopping);
    WithdrawAll(plugin, d);
    Run(d.CloseWindows);
    g_host.Release();
    Run(d.Free);
    return 1;
  });
}
