#include "dupvault/settings.h"

#include <array>

#include "platform/fs.h"
#include "platform/ini.h"
#include "plugin_common/settingstable.h"

namespace dupvault {

using plugin_common::SettingKey;
using Key = SettingKey<DupvaultSettings>;

namespace {

constexpr const char* kOldExpireOnEventKey = "ExpireOnEvent";
constexpr const char* kExpireTimingKey = "ExpireTiming";

// The keys in the order they are read and written; a key the file lacks reads as the
// value in memory, so the table is made per call.
std::array<Key, 13> KeysBeforeTiming(const DupvaultSettings& s) {
  using S = DupvaultSettings;
  return {{
      {"EnableCRCCheck", &S::EnableCRCCheck, s.EnableCRCCheck},
      {"AutoRecordCRC", &S::AutoRecordCRC, s.AutoRecordCRC},
      {"ShowHitFileToLog", &S::ShowHitFileToLog, s.ShowHitFileToLog},
      {"DBFolder", &S::DBFolder, s.DBFolder.c_str()},
      {"FileDesc", &S::FileDesc, s.FileDesc.c_str()},
      {"RequestFileDesc", &S::RequestFileDesc, s.RequestFileDesc.c_str()},
      {"SplitRequestFile", &S::SplitRequestFile, s.SplitRequestFile},
      {"CRCFile", &S::CRCFile, s.CRCFile},
      {"CSVFile", &S::CSVFile, s.CSVFile},
      {"SFVFile", &S::SFVFile, s.SFVFile},
      {"ECSVFile", &S::ECSVFile, s.ECSVFile},
      {"EnableStatusMonitor", &S::EnableStatusMonitor, s.EnableStatusMonitor},
      {"Expire", &S::Expire, s.Expire},
  }};
}

std::array<Key, 1> TimingKey(const DupvaultSettings& s) {
  return {{{kExpireTimingKey, &DupvaultSettings::ExpireTiming, s.ExpireTiming}}};
}

void ReadExcludedSeries(const platform::IniImage& ini, std::vector<std::string>& out) {
  out.clear();
  for (const std::string& name : ini.ReadSection(kExcludeSeriesSection))
    if (ini.ReadBool(kExcludeSeriesSection, name, true))
      out.push_back(platform::AnsiLowerCase(name));
}

}  // namespace

TSettingsRead LoadDupvaultSettings(const std::string& path, DupvaultSettings& settings) {
  platform::IniImage ini(path);
  if (!ini.Load()) return TSettingsRead::Failed;
  if (!platform::FileExists(path)) return TSettingsRead::NoFile;

  DupvaultSettings read = settings;
  const auto keys = KeysBeforeTiming(settings);
  plugin_common::LoadSettings<DupvaultSettings>(ini, kDupvaultSection, read, keys);

  const bool migrate = ini.ValueExists(kDupvaultSection, kOldExpireOnEventKey);
  if (ini.ReadBool(kDupvaultSection, kOldExpireOnEventKey, false)) {
    read.ExpireTiming = kExpireOnEvent;
    ini.WriteInteger(kDupvaultSection, kExpireTimingKey, kExpireOnEvent);
  }
  ini.DeleteKey(kDupvaultSection, kOldExpireOnEventKey);
  plugin_common::LoadSettings<DupvaultSettings>(ini, kDupvaultSection, read, TimingKey(read));

  // The dialog never writes these; a hand-edited file might. Zero days would expire
  // everything recorded before today.
  if (read.Expire < 1) read.Expire = kDefaultExpire;
  if (read.ExpireTiming < kExpireAtDownloadEnd || read.ExpireTiming > kExpireByHand)
    read.ExpireTiming = kExpireAtDownloadEnd;
  ReadExcludedSeries(ini, read.ExcludedSeries);

  settings = std::move(read);
  if (migrate) ini.Save();
  return TSettingsRead::Loaded;
}

bool SaveDupvaultSettings(const std::string& path, const DupvaultSettings& settings) {
  platform::IniImage ini(path);
  if (!ini.Load()) return false;
  plugin_common::SaveSettings<DupvaultSettings>(ini, kDupvaultSection, settings,
                                                KeysBeforeTiming(settings));
  plugin_common::SaveSettings<DupvaultSettings>(ini, kDupvaultSection, settings,
                                                TimingKey(settings));
  return ini.Save();
}

}  // namespace dupvault
