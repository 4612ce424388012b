// headsort.dll: the save rules "サブジェクト" (the cleaned article subject) and
// "サブジェクトの頭文字" (its first character).
#include <memory>

#include "headsort/configdialog.h"
#include "headsort/rule.h"
#include "platform/text.h"
#include "plugin_frame/plugin.h"

using namespace plugin_frame;

namespace {

// From QorvPlugin_Initialize to QorvPlugin_Uninitialize.
std::unique_ptr<headsort::THeadsortRule> g_rule;

// Both rules read the subject and the file name of the article.
template <auto Rule>
int32_t __stdcall RuleFunction(int32_t, int32_t, int32_t a3, int32_t a4, int32_t a5) {
  return Guarded(0, [&] {
    const auto* article = HostRecord<const hostabi::RuleArticle>(a3);
    if (article == nullptr || !g_rule) return 0;
    auto text = [](const char* t) { return t ? std::string_view(t) : std::string_view(); };
    return ((*g_rule).*Rule)(text(article->Subject), text(article->FileName), HostRecord<char>(a4),
                             a5);
  });
}

int32_t __stdcall SettingsFolderHandler(int32_t, int32_t, int32_t a3, int32_t, int32_t) {
  return Guarded(1, [&] {
    if (g_rule) g_rule->SetSettingsFolder(HostText(a3), Module().Folder);
    return 1;
  });
}

int32_t __stdcall RuleRegistrationHandler(int32_t, int32_t a2, int32_t a3, int32_t, int32_t) {
  return Guarded(0, [&] {
    auto* descriptor = HostRecord<hostabi::RuleDescriptor>(a3);
    if (descriptor == nullptr) return 0;
    static const std::string subject = platform::Utf8ToCp932(u8"サブジェクト");
    static const std::string initial = platform::Utf8ToCp932(u8"サブジェクトの頭文字");
    bool written = false;
    if (a2 == 0)
      written =
          FillRuleDescriptor(*descriptor, RuleFunction<&headsort::THeadsortRule::Subject>, subject);
    else if (a2 == 1)
      written = FillRuleDescriptor(*descriptor,
                                   RuleFunction<&headsort::THeadsortRule::InitialLetter>, initial);
    return written ? 1 : 0;
  });
}

// The settings dialog. The host's threads go on cleaning subjects with the switches they
// have until OK publishes the new ones.
int32_t __stdcall SettingsCallback(int32_t, int32_t, int32_t, int32_t, int32_t) {
  return Guarded(0, [&] {
    if (g_rule)
      RunSettingsDialog<headsort::TFormConfigDialog>(
          g_rule->Current()->Values,
          [](const headsort::HeadsortSettings& s) { return g_rule->ConfirmSettings(s); });
    return 0;
  });
}

constexpr HandlerRegistration kRegistrations[] = {
    {hostabi::kSaveRuleRegister, RuleRegistrationHandler, 0, 0},
    {hostabi::kSaveRuleRegister, RuleRegistrationHandler, 1, 0},
    // A host that knows its settings folder hands it over here, at once: only then are
    // the settings read at start.
    {hostabi::kSettingsFolder, SettingsFolderHandler, 0, 0},
};
constexpr HandlerWithdrawal kWithdrawals[] = {
    {hostabi::kSettingsFolder, SettingsFolderHandler, 0},
    {hostabi::kSaveRuleRegister, RuleRegistrationHandler, 0},
    {hostabi::kSaveRuleRegister, RuleRegistrationHandler, 1},
};

}  // namespace

const PluginDescription& plugin_frame::Description() {
  static const PluginDescription d = {
      .EntryName = u8"保存ルール「サブジェクト」",
      .EntryDescription = u8"サブジェクトを保存ルールにする場合の設定を行います.",
      .SettingsCallback = SettingsCallback,
      .Registrations = kRegistrations,
      .Withdrawals = kWithdrawals,
      .Create = [] { g_rule = std::make_unique<headsort::THeadsortRule>(); },
      .Start =
          [] {
            if (!g_rule->LoadSettings()) Host().WriteLog(".ini File load fail.");
          },
      .Free = [] { g_rule.reset(); },
  };
  return d;
}
