// regsort's settings: section "Regsort" of plugin.ini in the host's settings folder. The
// pattern table lives apart, in "pcretable" beside it.
#pragma once

#include <string>

namespace regsort {

// The plug-in's section of its settings file.
inline constexpr const char* kRegsortSection = "Regsort";

struct RegsortSettings {
  int Policy = 0;                           // 0: the first entry that yields text; else all
  std::string PCRENoMatch = "PCRENoMatch";  // given to the host when the table yields none
};

// Reads "Policy" (missing: 0) and "PCRENoMatch" (missing: the current text). False when
// the file cannot be read; the settings then stay as they were.
bool LoadRegsortSettings(const std::string& path, RegsortSettings& settings);
// Writes "Policy" and then "PCRENoMatch", keeping every other section and key of the file.
// False when the file cannot be read or written.
bool SaveRegsortSettings(const std::string& path, const RegsortSettings& settings);

}  // namespace regsort
