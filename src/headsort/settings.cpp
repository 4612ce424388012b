/*
 * Maps the eight HeadsortSettings switches to the keys of the "Headsort" section through one table
 * that both reading and writing use, so each key's name, member and absent-key value are stated
 * only once.
 */
#include "headsort/settings.h"

#include <array>

#include "plugin_common/settingstable.h"

namespace headsort {

using plugin_common::LoadSettingsFile;
using plugin_common::SaveSettingsFile;
using plugin_common::SettingKey;

namespace {

// In the order the keys are written; the values are those of a file that lacks the key.
const std::array<SettingKey<HeadsortSettings>, 8> kKeys = {{
    {"RemoveFileName", &HeadsortSettings::RemoveFileName, true},
    {"RemoveDivCount", &HeadsortSettings::RemoveDivCount, true},
    {"RemoveFileSize", &HeadsortSettings::RemoveFileSize, true},
    {"RemoveyEnc", &HeadsortSettings::RemoveyEnc, false},
    {"RemoveQuoter", &HeadsortSettings::RemoveQuoter, true},
    {"RemoveOf", &HeadsortSettings::RemoveOf, false},
    {"RemoveNumberAtLast", &HeadsortSettings::RemoveNumberAtLast, false},
    {"RemoveParenthesis", &HeadsortSettings::RemoveParenthesis, false},
}};

}  // namespace

bool LoadHeadsortSettings(const std::string& path, HeadsortSettings& settings) {
  // A file without "RemoveNumberAtLast" gives false from the table, even though the struct starts
  // with true.
  return LoadSettingsFile<HeadsortSettings>(path, kHeadsortSection, settings, kKeys);
}

bool SaveHeadsortSettings(const std::string& path, const HeadsortSettings& settings) {
  // Keys are written in kKeys order.
  return SaveSettingsFile<HeadsortSettings>(path, kHeadsortSection, settings, kKeys);
}

}  // namespace headsort
