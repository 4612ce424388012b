// The About tab every settings dialog carries: the product name in bold, "for Qorv" under
// it, the version and the copyright (or a fixed text in its place).
#pragma once

#include "plugin_common/plugincommon.h"
#include "ui/controls.h"

namespace plugin_frame {

class TAboutTab {
 public:
  // version_prefix: "v" for most plug-ins, "Version " for some.
  TAboutTab(ui::TContainer* page, const plugin_common::TVersionInfo& version,
            std::string_view version_prefix = "v");
  ui::TLabel LbProductName;
  ui::TLabel LbForHost;
  ui::TLabel LbVersion;
  ui::TLabel LbCopyright;
};

}  // namespace plugin_frame
