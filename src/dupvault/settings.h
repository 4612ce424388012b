// dupvault's settings: section "DUPVAULT" of plugin.ini in the host's settings folder, and
// the series the article filter leaves alone in section "DUPVAULT.FilterExcludeSeries"
// (one key per series as the user typed it, "1" active, "0" kept but inactive).
#pragma once

#include <string>
#include <vector>

#include "platform/text.h"

namespace dupvault {

inline constexpr const char* kDupvaultSection = "DUPVAULT";
inline constexpr const char* kExcludeSeriesSection = "DUPVAULT.FilterExcludeSeries";

inline constexpr int kDefaultExpire = 7;
// When expired download records are removed.
enum TExpireTiming : int {
  kExpireAtDownloadEnd = 0,
  kExpireOnEvent = 1,
  kExpireInBackground = 2,
  kExpireByHand = 3,
};

// The values at library load. A key the file lacks keeps the value in memory.
struct DupvaultSettings {
  bool EnableCRCCheck = false;
  bool AutoRecordCRC = false;
  bool ShowHitFileToLog = false;
  std::string DBFolder;  // the settings folder until the file names another
  std::string FileDesc = platform::Utf8ToCp932(u8"CRCファイル");
  std::string RequestFileDesc = platform::Utf8ToCp932(u8"CRCファイル(リクエスト)");
  bool SplitRequestFile = false;
  bool CRCFile = false;
  bool CSVFile = false;
  bool SFVFile = false;
  bool ECSVFile = false;
  bool EnableStatusMonitor = true;
  int Expire = kDefaultExpire;  // days a download record is kept, 1 or more
  int ExpireTiming = kExpireAtDownloadEnd;

  // The series names the filter leaves alone, lower case (the active keys of the
  // exclusion section, in file order).
  std::vector<std::string> ExcludedSeries;
};

enum class TSettingsRead {
  Loaded,  // the file was read
  NoFile,  // there is none: the values stay
  Failed,  // it exists but cannot be read: the values stay
};

// Reads every key of the section with the current value as the default, migrates the old
// "ExpireOnEvent" key (true makes ExpireTiming 1; the key is removed from the file), reads
// the active exclusion list, and puts an Expire below 1 or an ExpireTiming outside 0-3
// (hand-edited files) back to its default. The file is written back only when it was read
// and the migration changed it: an image that failed to load would wipe every other
// plug-in's section of the shared file.
TSettingsRead LoadDupvaultSettings(const std::string& path, DupvaultSettings& settings);

// Writes the fourteen keys in their order (not the exclusion section), keeping every other
// section and key of the file. False when the file cannot be read or written.
bool SaveDupvaultSettings(const std::string& path, const DupvaultSettings& settings);

}  // namespace dupvault
