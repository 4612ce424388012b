// junkgate.dll: the typical-spam article filter.
#include "junkgate/configdialog.h"
#include "junkgate/filter.h"
#include "platform/text.h"
#include "plugin_frame/plugin.h"

using namespace plugin_frame;

namespace {

// Lives as long as the library: the filter function may be asked before the settings are
// read, and its switches then are the start values.
junkgate::TJunkgateFilter g_filter;

const std::string& FilterName() {
  static const std::string name = platform::Utf8ToCp932(u8"典型SPAM");
  return name;
}

int32_t __stdcall FilterArticleHandler(int32_t, int32_t, int32_t a3, int32_t, int32_t) {
  return Guarded(0, [&] {
    const auto* article = SizedHostRecord<const hostabi::FilterArticle>(a3);
    if (article == nullptr || article->Subject == nullptr) return 0;
    return g_filter.IsSpam(article->Subject) ? 1 : 0;
  });
}

// The settings dialog. The host's threads go on filtering with the switches they have
// until OK publishes the new ones.
int32_t __stdcall SettingsCallback(int32_t, int32_t, int32_t, int32_t, int32_t) {
  return Guarded(0, [&] {
    RunSettingsDialog<junkgate::TFormConfigDialog>(
        g_filter.Current()->Values,
        [](const junkgate::JunkgateSettings& s) { return g_filter.ConfirmSettings(s); });
    return 0;
  });
}

int32_t __stdcall FilterRegistrationHandler(int32_t, int32_t, int32_t a3, int32_t, int32_t) {
  return Guarded(1, [&] {
    auto* d = SizedHostRecord<hostabi::FilterDescriptor>(a3);
    if (d == nullptr) return 1;  // too small to hold what would be written
    FillFilterDescriptor(*d, FilterName(), FilterArticleHandler, 0, SettingsCallback);
    return 1;
  });
}

constexpr HandlerRegistration kRegistrations[] = {
    {hostabi::kFilterRegister, FilterRegistrationHandler, 0, 1},
};
// The filter function reached the host through the registration answer, not through
// RegisterHandler; it is withdrawn all the same.
constexpr HandlerWithdrawal kWithdrawals[] = {
    {hostabi::kFilterCall, FilterArticleHandler, 0},
};

}  // namespace

const PluginDescription& plugin_frame::Description() {
  static const PluginDescription d = {
      .EntryName = u8"典型SPAMフィルタ",
      .EntryDescription = u8"典型SPAMフィルタプラグインの設定を行います.",
      .SettingsCallback = SettingsCallback,
      .Registrations = kRegistrations,
      .Withdrawals = kWithdrawals,
      .Attach = [] { g_filter.SetModuleFolder(Module().Folder); },
      // The settings are read before the start-up line is written.
      .Configure =
          [] {
            if (!g_filter.LoadSettings()) Host().WriteLog(".ini File load fail.");
          },
  };
  return d;
}
