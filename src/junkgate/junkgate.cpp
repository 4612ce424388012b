// junkgate.dll: the typical-spam article filter.
#include <windows.h>

#include "junkgate/settings.h"
#include "junkgate/spamcheck.h"
#include "platform/text.h"
#include "plugin_frame/plugin.h"

using hostabi::FilterArticle;
using hostabi::FilterDescriptor;
using plugin_frame::Guarded;

namespace {

plugin_frame::ModuleInfo g_module;
plugin_frame::HostLink g_host;
std::string g_settings_path;  // plugin.ini beside the library
JunkgateSettings g_settings;

const std::string& FilterName() {
  static const std::string name = platform::Utf8ToCp932(u8"典型SPAM");
  return name;
}

int32_t __stdcall FilterArticleHandler(int32_t, int32_t, int32_t a3, int32_t, int32_t) {
  return Guarded(0, [&] {
    const auto* article = plugin_frame::SizedHostRecord<const FilterArticle>(a3);
    if (article == nullptr || article->Subject == nullptr) return 0;
    return IsTypicalSpam(article->Subject, g_settings) ? 1 : 0;
  });
}

// Opens the settings dialog; until the dialog exists it only checks that the host can
// parent one.
int32_t __stdcall SettingsCallback(int32_t, int32_t, int32_t, int32_t, int32_t) {
  return Guarded(0, [&] {
    g_host.MainWindow();
    return 0;
  });
}

int32_t __stdcall FilterRegistrationHandler(int32_t, int32_t, int32_t a3, int32_t, int32_t) {
  return Guarded(1, [&] {
    auto* d = plugin_frame::SizedHostRecord<FilterDescriptor>(a3);
    if (d == nullptr) return 1;  // too small to hold what would be written
    CopyToHostBuffer(FilterName(), d->NameBuffer, d->Capacity);
    d->Kind = hostabi::kFilterCall;
    d->Field16 = 0;
    d->Filter = FilterArticleHandler;
    d->Flag = 0;
    d->Settings = SettingsCallback;
    return 1;
  });
}

const hostabi::SettingsEntry* Entry() {
  static const plugin_frame::PluginSettingsEntry entry(
      u8"典型SPAMフィルタ", u8"典型SPAMフィルタプラグインの設定を行います.", SettingsCallback);
  return entry.Record();
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  Guarded(0, [&] {
    plugin_frame::OnProcessAttach(instance, g_module);
    g_settings = JunkgateSettings{};
    if (!g_module.Path.empty()) g_settings_path = g_module.Folder + "plugin.ini";
    return 0;
  });
  return TRUE;  // loading always succeeds
}

extern "C" int32_t __stdcall QorvPlugin_Initialize(int32_t plugin, int32_t host_object) {
  return Guarded(0, [&] {
    if (!g_host.Acquire(host_object)) return 0;
    g_host.RegisterHandler(plugin, hostabi::kFilterRegister, FilterRegistrationHandler, 0, 1);
    g_host.RegisterSettingsEntry(plugin, Entry());
    if (!g_settings_path.empty() && !LoadJunkgateSettings(g_settings_path, g_settings))
      g_host.WriteLog(".ini File load fail.");
    g_host.WriteLog(StartupLogLine(g_module.Version));
    return 1;
  });
}

extern "C" int32_t __stdcall QorvPlugin_Uninitialize(int32_t plugin) {
  return Guarded(1, [&] {
    g_host.UnregisterHandler(plugin, hostabi::kFilterCall, FilterArticleHandler, 0);
    // The registration handler is withdrawn too: left registered, it would point into a
    // library the host is about to unload.
    g_host.UnregisterHandler(plugin, hostabi::kFilterRegister, FilterRegistrationHandler, 0);
    g_host.UnregisterSettingsEntry(plugin);
    g_host.Release();
    return 1;
  });
}
