// volsort's four settings: section "Volsort" of plugin.ini in the host's settings folder.
#pragma once

#include <string>

namespace volsort {

inline constexpr const char* kVolsortSection = "Volsort";

// The values at load.
struct VolsortSettings {
  bool EnableFileType = true;                        // answer the file-type query for PAR files
  bool EnableFileMove = false;                       // re-file saved PAR files
  bool EnableShowLog = true;                         // log every re-filed file
  std::string FileDesc = "Parity Recovery Volumes";  // the file type's description

  bool operator==(const VolsortSettings&) const = default;
};

// Reads the four keys when the file exists; a key the file lacks, or a switch that is no
// number, keeps the value it has. False when the file exists but cannot be read.
bool LoadVolsortSettings(const std::string& path, VolsortSettings& settings);
// Writes the four keys (switches as "1"/"0"), keeping everything else of the file. False
// when the file cannot be read or written.
bool SaveVolsortSettings(const std::string& path, const VolsortSettings& settings);

}  // namespace volsort
