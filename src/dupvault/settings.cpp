/*
 * Reads and writes the DUPVAULT section through two key tables passed to the shared settings
 * helpers. Loading reads the thirteen ordinary keys and then turns the old ExpireOnEvent key into
 * ExpireTiming. Only after that does it read the timing key, clamp out-of-range values and read
 * the active exclusion list. Saving writes both tables in the same order into an image of the
 * whole file.
 */
#include "dupvault/settings.h"

#include <array>

#include "platform/fs.h"
#include "platform/ini.h"
#include "plugin_common/settingstable.h"

namespace dupvault {

using plugin_common::SettingKey;
using Key = SettingKey<DupvaultSettings>;

namespace {

// This is the old key. Only its presence and a true value are used.
constexpr const char* kOldExpireOnEventKey = "ExpireOnEvent";
constexpr const char* kExpireTimingKey = "ExpireTiming";

// The keys in the order they are read and written; a key the file lacks keeps the value
// in memory.
using plugin_common::KeepValue;
using S = DupvaultSettings;
// ExpireTiming is left out of this table so that it can be read after the migration has written
// it.
const std::array<Key, 13> kKeysBeforeTiming = {{
    {"EnableCRCCheck", &S::EnableCRCCheck, KeepValue{}},
    {"AutoRecordCRC", &S::AutoRecordCRC, KeepValue{}},
    {"ShowHitFileToLog", &S::ShowHitFileToLog, KeepValue{}},
    {"DBFolder", &S::DBFolder, KeepValue{}},
    {"FileDesc", &S::FileDesc, KeepValue{}},
    {"RequestFileDesc", &S::RequestFileDesc, KeepValue{}},
    {"SplitRequestFile", &S::SplitRequestFile, KeepValue{}},
    {"CRCFile", &S::CRCFile, KeepValue{}},
    {"CSVFile", &S::CSVFile, KeepValue{}},
    {"SFVFile", &S::SFVFile, KeepValue{}},
    {"ECSVFile", &S::ECSVFile, KeepValue{}},
    {"EnableStatusMonitor", &S::EnableStatusMonitor, KeepValue{}},
    {"Expire", &S::Expire, KeepValue{}},
}};
// Read after the old key has been migrated.
const std::array<Key, 1> kTimingKey = {{{kExpireTimingKey, &S::ExpireTiming, KeepValue{}}}};

// The list is rebuilt from scratch. Every key whose value is true is kept, lowercased. For
// example, "Foo=1" gives "foo", and "Bar=0" is skipped.
void ReadExcludedSeries(const platform::IniImage& ini, std::vector<std::string>& out) {
  out.clear();
  for (const std::string& name : ini.ReadSection(kExcludeSeriesSection))
    if (ini.ReadBool(kExcludeSeriesSection, name, true))
      out.push_back(platform::AnsiLowerCase(name));
}

}  // namespace

TSettingsRead LoadDupvaultSettings(const std::string& path, DupvaultSettings& settings) {
  platform::IniImage ini(path);
  // A failed load returns before the existence check. NoFile comes only from an image that loaded
  // while no file exists.
  if (!ini.Load()) return TSettingsRead::Failed;
  if (!platform::FileExists(path)) return TSettingsRead::NoFile;

  // The caller's settings are replaced only once, at the end.
  DupvaultSettings read = settings;
  plugin_common::LoadSettings<DupvaultSettings>(ini, kDupvaultSection, read, kKeysBeforeTiming);

  // Presence is taken before DeleteKey. A key that is present but false still has its removal
  // saved.
  const bool migrate = ini.ValueExists(kDupvaultSection, kOldExpireOnEventKey);
  if (ini.ReadBool(kDupvaultSection, kOldExpireOnEventKey, false)) {
    read.ExpireTiming = kExpireOnEvent;
    // The value is written into the image so that the timing read below returns 1. Otherwise an
    // existing ExpireTiming key would override the migration.
    ini.WriteInteger(kDupvaultSection, kExpireTimingKey, kExpireOnEvent);
  }
  ini.DeleteKey(kDupvaultSection, kOldExpireOnEventKey);
  plugin_common::LoadSettings<DupvaultSettings>(ini, kDupvaultSection, read, kTimingKey);

  // The dialog never writes these; a hand-edited file might. Zero days would expire
  // everything recorded before today.
  if (read.Expire < 1) read.Expire = kDefaultExpire;
  // A value outside 0 to 3, such as 5 or -1, becomes 0.
  if (read.ExpireTiming < kExpireAtDownloadEnd || read.ExpireTiming > kExpireByHand)
    read.ExpireTiming = kExpireAtDownloadEnd;
  ReadExcludedSeries(ini, read.ExcludedSeries);

  settings = std::move(read);
  // The file is saved only when the old key was present.
  if (migrate) ini.Save();
  return TSettingsRead::Loaded;
}

// The whole file is loaded first so that the other sections survive the save. If the load fails,
// nothing is written.
bool SaveDupvaultSettings(const std::string& path, const DupvaultSettings& settings) {
  platform::IniImage ini(path);
  if (!ini.Load()) return false;
  plugin_common::SaveSettings<DupvaultSettings>(ini, kDupvaultSection, settings, kKeysBeforeTiming);
  plugin_common::SaveSettings<DupvaultSettings>(ini, kDupvaultSection, settings, kTimingKey);
  return ini.Save();
}

}  // namespace dupvault
