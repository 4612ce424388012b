/*
 * Points the switches at the settings file in the library's folder, joining the two without adding
 * a delimiter.
 */
#include "junkgate/filter.h"

#include "plugin_common/plugincommon.h"

namespace junkgate {

void TJunkgateFilter::SetModuleFolder(const std::string& folder) {
  if (!folder.empty()) switches_.SetPath(folder + plugin_common::kSettingsFileName);
}

}  // namespace junkgate
