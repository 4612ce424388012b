/*
 * Binds both JunkgateSettings switches to keys of the "AntiSPAM" section; the shared
 * settings-table helpers read and write the file through kKeys.
 */
#include "junkgate/settings.h"

#include <array>

#include "plugin_common/settingstable.h"

namespace junkgate {

using plugin_common::LoadSettingsFile;
using plugin_common::SaveSettingsFile;
using plugin_common::SettingKey;

namespace {

// Each entry is the key name, the member it fills and true as the default; entries are written in
// this order.
const std::array<SettingKey<JunkgateSettings>, 2> kKeys = {{
    {"DivideCountCheck", &JunkgateSettings::DivideCountCheck, true},
    {"DigitCheck", &JunkgateSettings::DigitCheck, true},
}};

}  // namespace

bool LoadJunkgateSettings(const std::string& path, JunkgateSettings& settings) {
  return LoadSettingsFile<JunkgateSettings>(path, kJunkgateSection, settings, kKeys);
}

bool SaveJunkgateSettings(const std::string& path, const JunkgateSettings& settings) {
  return SaveSettingsFile<JunkgateSettings>(path, kJunkgateSection, settings, kKeys);
}

}  // namespace junkgate
