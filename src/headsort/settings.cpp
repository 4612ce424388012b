#include "headsort/settings.h"

#include <array>

#include "platform/fs.h"
#include "platform/ini.h"
#include "plugin_frame/settingstable.h"

namespace {

constexpr const char* kSection = "Headsort";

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
  if (!platform::FileExists(path)) return true;
  platform::IniImage ini(path);
  if (!ini.Load()) return false;
  LoadSettings<HeadsortSettings>(ini, kSection, settings, kKeys);
  return true;
}

bool SaveHeadsortSettings(const std::string& path, const HeadsortSettings& settings) {
  platform::IniImage ini(path);
  if (!ini.Load()) return false;
  SaveSettings<HeadsortSettings>(ini, kSection, settings, kKeys);
  return ini.Save();
}
