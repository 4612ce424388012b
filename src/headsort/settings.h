// headsort's eight switches: section "Headsort" of plugin.ini in the host's settings
// folder, each written "1" or "0".
#pragma once

#include <string>

namespace headsort {

// The plug-in's section of its settings file.
inline constexpr const char* kHeadsortSection = "Headsort";

// The values at start. "RemoveNumberAtLast" is on until settings are read, but a file
// without that key turns it off.
struct HeadsortSettings {
  bool RemoveFileName = true;      // the article's file name
  bool RemoveDivCount = true;      // part counts (x/y) and [x/y]
  bool RemoveFileSize = true;      // sizes such as 1234 bytes or 15 KB
  bool RemoveyEnc = false;         // the word "yEnc"
  bool RemoveQuoter = true;        // " and '
  bool RemoveOf = false;           // set numbers (xx of xx)
  bool RemoveNumberAtLast = true;  // digits and blanks at the end
  bool RemoveParenthesis = false;  // bracketed numbers [xxxx] and (xxxx)

  bool operator==(const HeadsortSettings&) const = default;
};

// Reads the eight switches when the file exists, with the file defaults for keys it
// lacks. False when the file exists but cannot be read (the switches then stay).
bool LoadHeadsortSettings(const std::string& path, HeadsortSettings& settings);
// Writes the eight keys in their order, keeping every other section and key of the file.
// False when the file cannot be read or written.
bool SaveHeadsortSettings(const std::string& path, const HeadsortSettings& settings);

}  // namespace headsort
