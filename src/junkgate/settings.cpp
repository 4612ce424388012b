#include "junkgate/settings.h"

#include <array>

#include "platform/fs.h"
#include "platform/ini.h"
#include "plugin_frame/settingstable.h"

namespace {

constexpr const char* kSection = "AntiSPAM";

const std::array<SettingKey<JunkgateSettings>, 2> kKeys = {{
    {"DivideCountCheck", &JunkgateSettings::DivideCountCheck, true},
    {"DigitCheck", &JunkgateSettings::DigitCheck, true},
}};

}  // namespace

bool LoadJunkgateSettings(const std::string& path, JunkgateSettings& settings) {
  if (!platform::FileExists(path)) return true;
  platform::IniImage ini(path);
  if (!ini.Load()) return false;
  LoadSettings<JunkgateSettings>(ini, kSection, settings, kKeys);
  return true;
}

bool SaveJunkgateSettings(const std::string& path, const JunkgateSettings& settings) {
  platform::IniImage ini(path);
  if (!ini.Load()) return false;
  SaveSettings<JunkgateSettings>(ini, kSection, settings, kKeys);
  return ini.Save();
}
