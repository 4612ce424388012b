// regsort.dll: the save rule "PCRE(正規表現)", a text computed from the article by an
// ordered table of regular expressions.
#include <cstring>
#include <memory>

#include "platform/text.h"
#include "plugin_frame/plugin.h"
#include "regsort/configdialog.h"
#include "regsort/rule.h"

using namespace plugin_frame;
using regsort::TMatchTarget;

namespace {

// The size of the buffer the group alias is asked for in.
constexpr int32_t kAliasCapacity = 260;

// From QorvPlugin_Initialize to QorvPlugin_Uninitialize.
std::unique_ptr<regsort::TRegsortRule> g_rule;

const std::string& RuleName() {
  static const std::string name = platform::Utf8ToCp932(u8"PCRE(正規表現)");
  return name;
}

// The host's alias of a group, "" when it gives none.
std::string GroupAlias(const std::string& group) {
  std::string alias;
  return Host().Query(hostabi::kQueryGroupAlias, group, alias, kAliasCapacity) ? alias : "";
}

// An entry that needed more work on an article than an entry may do has no result for it;
// the user hears of it once per entry.
void LogGaveUp(const regsort::TPCRE& entry) {
  Host().WriteLog("PCRE gave up (too much work): " + entry.GetPattern());
}

int32_t __stdcall RuleFunction(int32_t, int32_t, int32_t a3, int32_t a4, int32_t a5) {
  return Guarded(0, [&] {
    char* out = HostRecord<char>(a4);
    if (out == nullptr) return 0;
    if (a5 > 0) std::memset(out, 0, static_cast<std::size_t>(a5));
    const auto* article = HostRecord<const hostabi::RuleArticle>(a3);
    if (article == nullptr || !g_rule) return 0;

    TMatchTarget target;
    target.GroupName = article->Group ? article->Group : "";
    target.GroupAlias = target.GroupName;
    target.Subject = article->Subject ? article->Subject : "";
    target.From = article->Poster ? article->Poster : "";
    target.FileName = article->FileName ? article->FileName : "";
    if (std::string alias = GroupAlias(target.GroupName); !alias.empty())
      target.GroupAlias = std::move(alias);

    return plugin_common::CopyToHostBuffer(g_rule->RuleText(target), out, a5) ? 1 : 0;
  });
}

int32_t __stdcall SettingsFolderHandler(int32_t, int32_t, int32_t a3, int32_t, int32_t) {
  return Guarded(1, [&] {
    if (g_rule && !g_rule->SetSettingsFolder(HostText(a3), Module().Folder))
      Host().WriteLog(".ini File load fail.");
    return 1;
  });
}

int32_t __stdcall RuleRegistrationHandler(int32_t, int32_t, int32_t a3, int32_t, int32_t) {
  return Guarded(0, [&] {
    auto* descriptor = HostRecord<hostabi::RuleDescriptor>(a3);
    if (descriptor == nullptr) return 0;
    return FillRuleDescriptor(*descriptor, RuleFunction, RuleName()) ? 1 : 0;
  });
}

// The settings dialog, modal over the host's main window. It edits a copy of the table,
// so the host's threads go on matching with the table they have; OK saves and publishes
// the copy, Cancel publishes it unsaved (edits made in the dialog are never rolled back).
int32_t __stdcall SettingsCallback(int32_t, int32_t, int32_t, int32_t, int32_t) {
  return Guarded(0, [&] {
    auto* parent = static_cast<HWND>(Host().MainWindow());
    if (parent == nullptr || !g_rule) return 0;
    const auto state = g_rule->Current();
    std::unique_ptr<regsort::TPCREManager> table = state->Table->Clone();
    bool confirmed = false;
    regsort::RegsortSettings settings;
    {
      regsort::TFormConfigDialog dialog(parent, Module().Version, *table, GroupAlias);
      dialog.SetSettings(state->Settings);
      confirmed = dialog.ShowModal() == ui::TModalResult::OK;
      settings = dialog.Settings();
    }
    if (!confirmed)
      g_rule->KeepUnsavedTable(std::move(table));
    else if (!g_rule->ConfirmSettings(std::move(table), std::move(settings)))
      Host().WriteLog(".ini File save fail.");
    return 0;
  });
}

constexpr HandlerRegistration kRegistrations[] = {
    {hostabi::kSettingsFolder, SettingsFolderHandler, 0, 0},
    {hostabi::kSaveRuleRegister, RuleRegistrationHandler, 0, 0},
};
constexpr HandlerWithdrawal kWithdrawals[] = {
    {hostabi::kSaveRuleRegister, RuleRegistrationHandler, 0},
};

}  // namespace

const PluginDescription& plugin_frame::Description() {
  static const PluginDescription d = {
      .EntryName = u8"保存ルール「PCRE」",
      .EntryDescription = u8"PCREによる保存ルールの設定を行います.",
      .SettingsCallback = SettingsCallback,
      .Registrations = kRegistrations,
      .Withdrawals = kWithdrawals,
      // The table and the settings at their start values exist before the 1025 handler
      // is registered: a host that knows its settings folder calls it at once.
      .Create = [] { g_rule = std::make_unique<regsort::TRegsortRule>(LogGaveUp); },
      .Free = [] { g_rule.reset(); },
  };
  return d;
}
