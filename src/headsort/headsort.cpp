// headsort.dll: the save rules "サブジェクト" (the cleaned article subject) and
// "サブジェクトの頭文字" (its first character).
#include <windows.h>

#include <memory>

#include "headsort/settings.h"
#include "headsort/subject.h"
#include "platform/path.h"
#include "platform/text.h"
#include "plugin_frame/plugin.h"

using hostabi::RuleArticle;
using hostabi::RuleDescriptor;
using plugin_frame::Guarded;
using plugin_frame::HostRecord;

namespace {

constexpr const char* kSettingsFile = "plugin.ini";
constexpr const char* kSection = "Headsort";

plugin_frame::ModuleInfo g_module;
plugin_frame::HostLink g_host;
std::string g_settings_path;  // plugin.ini in the host's settings folder, once known
HeadsortSettings g_settings;
// Compiled at the end of QorvPlugin_Initialize, released in QorvPlugin_Uninitialize.
std::unique_ptr<THeadsortExpressions> g_expressions;

std::string_view TextOf(const char* text) {
  return text ? std::string_view(text) : std::string_view();
}

// Both rules read the subject and the file name of the article.
template <class Rule>
int32_t RunRule(Rule rule, int32_t a3, int32_t a4, int32_t a5) {
  return Guarded(0, [&] {
    const auto* article = HostRecord<const RuleArticle>(a3);
    if (article == nullptr) return 0;
    return rule(TextOf(article->Subject), TextOf(article->FileName), g_settings,
                g_expressions.get(), HostRecord<char>(a4), a5);
  });
}

int32_t __stdcall SubjectRuleFunction(int32_t, int32_t, int32_t a3, int32_t a4, int32_t a5) {
  return RunRule(SubjectRule, a3, a4, a5);
}

int32_t __stdcall InitialLetterRuleFunction(int32_t, int32_t, int32_t a3, int32_t a4, int32_t a5) {
  return RunRule(InitialLetterRule, a3, a4, a5);
}

int32_t __stdcall SettingsFolderHandler(int32_t, int32_t, int32_t a3, int32_t, int32_t) {
  return Guarded(1, [&] {
    const char* folder = HostRecord<const char>(a3);
    // No folder at all would put the file at the root of the current drive.
    if (folder == nullptr || *folder == '\0') return 1;
    const std::string dir = platform::IncludeTrailingPathDelimiter(folder);
    if (!g_module.Folder.empty()) MoveIniSection(kSettingsFile, g_module.Folder, dir, kSection);
    g_settings_path = dir + kSettingsFile;
    return 1;
  });
}

int32_t __stdcall RuleRegistrationHandler(int32_t, int32_t a2, int32_t a3, int32_t, int32_t) {
  return Guarded(0, [&] {
    auto* descriptor = HostRecord<RuleDescriptor>(a3);
    if (descriptor == nullptr) return 0;
    static const std::string subject = platform::Utf8ToCp932(u8"サブジェクト");
    static const std::string initial = platform::Utf8ToCp932(u8"サブジェクトの頭文字");
    bool written = false;
    if (a2 == 0)
      written = plugin_frame::FillRuleDescriptor(*descriptor, SubjectRuleFunction, subject);
    else if (a2 == 1)
      written = plugin_frame::FillRuleDescriptor(*descriptor, InitialLetterRuleFunction, initial);
    return written ? 1 : 0;
  });
}

// Opens the settings dialog; until the dialog exists it only checks that the host can
// parent one. A confirmed dialog copies its check boxes into g_settings and writes them
// with SaveHeadsortSettings, logging ".ini File save fail." when that fails.
int32_t __stdcall SettingsCallback(int32_t, int32_t, int32_t, int32_t, int32_t) {
  return Guarded(0, [&] {
    g_host.MainWindow();
    return 0;
  });
}

const hostabi::SettingsEntry* Entry() {
  static const plugin_frame::PluginSettingsEntry entry(
      u8"保存ルール「サブジェクト」", u8"サブジェクトを保存ルールにする場合の設定を行います.",
      SettingsCallback);
  return entry.Record();
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  Guarded(0, [&] {
    plugin_frame::OnProcessAttach(instance, g_module);
    g_settings = HeadsortSettings{};
    return 0;
  });
  return TRUE;  // loading always succeeds
}

extern "C" int32_t __stdcall QorvPlugin_Initialize(int32_t plugin, int32_t host_object) {
  return Guarded(0, [&] {
    if (!g_host.Acquire(host_object)) return 0;
    g_host.RegisterHandler(plugin, hostabi::kSaveRuleRegister, RuleRegistrationHandler, 0, 0);
    g_host.RegisterHandler(plugin, hostabi::kSaveRuleRegister, RuleRegistrationHandler, 1, 0);
    // A host that knows its settings folder hands it over here, at once: only then are
    // the settings read below.
    g_host.RegisterHandler(plugin, hostabi::kSettingsFolder, SettingsFolderHandler, 0, 0);
    g_host.RegisterSettingsEntry(plugin, Entry());
    g_host.WriteLog(StartupLogLine(g_module.Version));
    if (!g_settings_path.empty() && !LoadHeadsortSettings(g_settings_path, g_settings))
      g_host.WriteLog(".ini File load fail.");
    g_expressions = std::make_unique<THeadsortExpressions>();
    return 1;
  });
}

extern "C" int32_t __stdcall QorvPlugin_Uninitialize(int32_t plugin) {
  return Guarded(1, [&] {
    g_host.UnregisterHandler(plugin, hostabi::kSettingsFolder, SettingsFolderHandler, 0);
    g_host.UnregisterHandler(plugin, hostabi::kSaveRuleRegister, RuleRegistrationHandler, 0);
    g_host.UnregisterHandler(plugin, hostabi::kSaveRuleRegister, RuleRegistrationHandler, 1);
    // The settings entry goes too: left registered, it would point into a library the
    // host is about to unload.
    g_host.UnregisterSettingsEntry(plugin);
    g_host.Release();
    g_expressions.reset();
    return 1;
  });
}
