// volsort.dll: PAR files as a file type for the save rules, and saved PAR files re-filed
// where the files they protect are filed.
#include "plugin_frame/plugin.h"
#include "volsort/configdialog.h"
#include "volsort/sorter.h"

using namespace plugin_frame;

namespace {

// The capacity of the answer to a save-rule folder query (one folder name).
constexpr int32_t kClassifyCapacity = 127;

// Lives as long as the library: the settings start at their defaults when it is loaded,
// and the host may name its folder while the handlers are being registered.
volsort::TParSorter g_sorter;

// The folder the host's save rules give a file name; "" when they give none.
std::string Classify(const std::string& name) {
  std::string folder;
  return Host().Query(hostabi::kQuerySaveRuleFolder, name, folder, kClassifyCapacity) ? folder : "";
}

int32_t __stdcall FileTypeHandler(int32_t, int32_t, int32_t a3, int32_t a4, int32_t a5) {
  return Guarded(0, [&] { return g_sorter.FileType(HostText(a3), HostRecord<char>(a4), a5); });
}

int32_t __stdcall FileSavedHandler(int32_t, int32_t, int32_t a3, int32_t a4, int32_t) {
  return Guarded(1, [&] {
    const auto* record = HostRecord<const hostabi::FileRecord>(a3);
    if (record == nullptr || record->FileName == nullptr) return 1;
    static const volsort::TSorterHost host = {
        Classify, [](const std::string& line) { Host().WriteLog(line); }};
    g_sorter.FileSaved(record->FileName, std::string(HostText(a4)), host);
    return 1;
  });
}

int32_t __stdcall SettingsFolderHandler(int32_t, int32_t, int32_t a3, int32_t, int32_t) {
  return Guarded(1, [&] {
    if (!g_sorter.SetSettingsFolder(HostText(a3), Module().Folder))
      Host().WriteLog(".ini File load fail.");
    return 1;
  });
}

// The settings dialog. The host's threads go on with the settings they have until OK
// publishes the new ones.
int32_t __stdcall SettingsCallback(int32_t, int32_t, int32_t, int32_t, int32_t) {
  return Guarded(0, [&] {
    RunSettingsDialog<volsort::TFormConfigDialog>(
        g_sorter.Current()->Values,
        [](const volsort::VolsortSettings& s) { return g_sorter.ConfirmSettings(s); });
    return 0;
  });
}

constexpr HandlerRegistration kRegistrations[] = {
    {hostabi::kFileTypeQuery, FileTypeHandler, 0, 1},
    {hostabi::kFileSaved, FileSavedHandler, 0, 1},
    {hostabi::kSettingsFolder, SettingsFolderHandler, 0, 0},
};
constexpr HandlerWithdrawal kWithdrawals[] = {
    {hostabi::kSettingsFolder, SettingsFolderHandler, 0},
    {hostabi::kFileTypeQuery, FileTypeHandler, 0},
    {hostabi::kFileSaved, FileSavedHandler, 0},
};

}  // namespace

const PluginDescription& plugin_frame::Description() {
  static const PluginDescription d = {
      .EntryName = u8"PARファイル分類支援",
      .EntryDescription = u8"PARファイルの分類支援プラグイン",
      .SettingsCallback = SettingsCallback,
      .Registrations = kRegistrations,
      .Withdrawals = kWithdrawals,
  };
  return d;
}
