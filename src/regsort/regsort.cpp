// regsort.dll: the save rule "PCRE(正規表現)", a text computed from the article by an
// ordered table of regular expressions.
#include <windows.h>

#include <cstring>
#include <memory>

#include "platform/text.h"
#include "plugin_frame/plugin.h"
#include "regsort/rule.h"

using hostabi::RuleArticle;
using hostabi::RuleDescriptor;
using plugin_frame::Guarded;
using plugin_frame::HostRecord;

namespace {

// The size of the buffer the group alias is asked for in.
constexpr int32_t kAliasCapacity = 260;

plugin_frame::ModuleInfo g_module;
plugin_frame::HostLink g_host;
// From QorvPlugin_Initialize to QorvPlugin_Uninitialize.
std::unique_ptr<TRegsortRule> g_rule;

const std::string& RuleName() {
  static const std::string name = platform::Utf8ToCp932(u8"PCRE(正規表現)");
  return name;
}

std::string TextOf(const char* text) {
  return text ? text : "";
}

int32_t __stdcall RuleFunction(int32_t, int32_t, int32_t a3, int32_t a4, int32_t a5) {
  return Guarded(0, [&] {
    char* out = HostRecord<char>(a4);
    if (out == nullptr) return 0;
    if (a5 > 0) std::memset(out, 0, static_cast<std::size_t>(a5));
    const auto* article = HostRecord<const RuleArticle>(a3);
    if (article == nullptr || !g_rule) return 0;

    TMatchTarget target;
    target.GroupName = TextOf(article->Group);
    target.GroupAlias = target.GroupName;
    target.Subject = TextOf(article->Subject);
    target.From = TextOf(article->Poster);
    target.FileName = TextOf(article->FileName);
    std::string alias;
    if (g_host.Query(hostabi::kQueryGroupAlias, target.GroupName, alias, kAliasCapacity) &&
        !alias.empty())
      target.GroupAlias = std::move(alias);

    return CopyToHostBuffer(g_rule->RuleText(target), out, a5) ? 1 : 0;
  });
}

int32_t __stdcall SettingsFolderHandler(int32_t, int32_t, int32_t a3, int32_t, int32_t) {
  return Guarded(1, [&] {
    const char* folder = HostRecord<const char>(a3);
    if (folder == nullptr || !g_rule) return 1;
    if (!g_rule->SetSettingsFolder(folder, g_module.Folder))
      g_host.WriteLog(".ini File load fail.");
    return 1;
  });
}

int32_t __stdcall RuleRegistrationHandler(int32_t, int32_t, int32_t a3, int32_t, int32_t) {
  return Guarded(0, [&] {
    auto* descriptor = HostRecord<RuleDescriptor>(a3);
    if (descriptor == nullptr) return 0;
    return plugin_frame::FillRuleDescriptor(*descriptor, RuleFunction, RuleName()) ? 1 : 0;
  });
}

// Opens the settings dialog; until the dialog exists it only checks that the host can
// parent one. A confirmed dialog ends in TRegsortRule::ConfirmSettings, logging
// ".ini File save fail." when that fails.
int32_t __stdcall SettingsCallback(int32_t, int32_t, int32_t, int32_t, int32_t) {
  return Guarded(0, [&] {
    g_host.MainWindow();
    return 0;
  });
}

const hostabi::SettingsEntry* Entry() {
  static const plugin_frame::PluginSettingsEntry entry(
      u8"保存ルール「PCRE」", u8"PCREによる保存ルールの設定を行います.", SettingsCallback);
  return entry.Record();
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  Guarded(0, [&] {
    plugin_frame::OnProcessAttach(instance, g_module);
    return 0;
  });
  return TRUE;  // loading always succeeds
}

extern "C" int32_t __stdcall QorvPlugin_Initialize(int32_t plugin, int32_t host_object) {
  return Guarded(0, [&] {
    if (!g_host.Acquire(host_object)) return 0;
    // The table and the settings at their start values exist before the 1025 handler is
    // registered: a host that knows its settings folder calls it at once.
    g_rule = std::make_unique<TRegsortRule>();
    g_host.RegisterHandler(plugin, hostabi::kSettingsFolder, SettingsFolderHandler, 0, 0);
    g_host.RegisterHandler(plugin, hostabi::kSaveRuleRegister, RuleRegistrationHandler, 0, 0);
    g_host.RegisterSettingsEntry(plugin, Entry());
    g_host.WriteLog(StartupLogLine(g_module.Version));
    return 1;
  });
}

extern "C" int32_t __stdcall QorvPlugin_Uninitialize(int32_t plugin) {
  return Guarded(1, [&] {
    g_host.UnregisterHandler(plugin, hostabi::kSaveRuleRegister, RuleRegistrationHandler, 0);
    // The settings-folder handler and the settings entry go too: left registered, they
    // would point into a library the host is about to unload.
    g_host.UnregisterHandler(plugin, hostabi::kSettingsFolder, SettingsFolderHandler, 0);
    g_host.UnregisterSettingsEntry(plugin);
    g_host.Release();
    g_rule.reset();
    return 1;
  });
}
