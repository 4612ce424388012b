#include "plugin_frame/abouttab.h"

#include <string>

namespace plugin_frame {

TAboutTab::TAboutTab(ui::TContainer* page, const plugin_common::TVersionInfo& version,
                     std::string_view version_prefix)
    : LbProductName(page, {24, 24, 320, 20}),
      LbForHost(page, {24, 46, 320, 16}),
      LbVersion(page, {24, 72, 320, 16}),
      LbCopyright(page, {24, 92, 400, 16}) {
  const plugin_common::AboutTexts texts = plugin_common::MakeAboutTexts(version);
  LbProductName.SetText(texts.ProductName);
  LbProductName.SetBold(true);
  LbForHost.SetText(texts.ForHost);
  // The prefix is put directly in front of the version text, so "v" or "Version " comes before the
  // version with nothing added between them.
  LbVersion.SetText(std::string(version_prefix) +
                    version.Text[plugin_common::TVersionInfo::Version]);
  LbCopyright.SetText(texts.Copyright);
}

}  // namespace plugin_frame
