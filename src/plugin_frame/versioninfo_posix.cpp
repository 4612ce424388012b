// Native builds have no version resources: every file reads as having no version block.
#include "plugin_frame/plugincommon.h"

bool LoadVersionInfo(const std::string& path, TVersionInfo& info) {
  return false;
}
