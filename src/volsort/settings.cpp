#include "volsort/settings.h"

#include <array>

#include "plugin_common/settingstable.h"

namespace volsort {

using plugin_common::KeepValue;
using plugin_common::SettingKey;

namespace {

// In the order the keys are written. The settings are read again whenever the host names
// its folder, over the values in use.
const std::array<SettingKey<VolsortSettings>, 4> kKeys = {{
    {"EnableFileType", &VolsortSettings::EnableFileType, KeepValue{}},
    {"EnableFileMove", &VolsortSettings::EnableFileMove, KeepValue{}},
    {"EnableShowLog", &VolsortSettings::EnableShowLog, KeepValue{}},
    {"FileDesc", &VolsortSettings::FileDesc, KeepValue{}},
}};

}  // namespace

bool LoadVolsortSettings(const std::string& path, VolsortSettings& settings) {
  return plugin_common::LoadSettingsFile<VolsortSettings>(path, kVolsortSection, settings, kKeys);
}

bool SaveVolsortSettings(const std::string& path, const VolsortSettings& settings) {
  return plugin_common::SaveSettingsFile<VolsortSettings>(path, kVolsortSection, settings, kKeys);
}

}  // namespace volsort
