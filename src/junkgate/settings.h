// junkgate's settings: section "AntiSPAM" of plugin.ini beside the library.
#pragma once

#include <string>

#include "junkgate/spamcheck.h"

namespace junkgate {

// The plug-in's section of its settings file.
inline constexpr const char* kJunkgateSection = "AntiSPAM";

// Reads both switches from the settings file when it exists; keys the file lacks read as
// on. False when the file exists but cannot be read (the switches then stay as they were).
bool LoadJunkgateSettings(const std::string& path, JunkgateSettings& settings);
// Writes "DivideCountCheck" and then "DigitCheck", keeping every other section and key of
// the file. False when the file cannot be written.
bool SaveJunkgateSettings(const std::string& path, const JunkgateSettings& settings);

}  // namespace junkgate
