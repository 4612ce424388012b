// A settings folder that is the plug-in's own folder reached through another drive: under
// Wine, Z: (the unix root) names every folder of C: a second time.
#include <gtest/gtest.h>

#include <string>

#include "platform/fs.h"
#include "plugin_common/plugincommon.h"
#include "support/tempdir.h"
#include "support/winedrive_win32.h"

namespace {

TEST(MoveIniSection, SameFolderThroughAnotherDriveKeepsTheFile) {
  TempDir dir;
  const std::string text = "[Regsort]\r\nPolicy=1\r\n";
  ASSERT_TRUE(platform::WriteWholeFile(dir / "plugin.ini", text));
  const std::string z = UnixRootDriveSpelling(dir.native());
  if (z.empty()) GTEST_SKIP() << "not under Wine: no Z: drive for the unix root";
  for (const std::string section : {"Regsort", ""}) {
    plugin_common::MoveIniSection("plugin.ini", dir.path(), z, section);
    plugin_common::MoveIniSection("plugin.ini", z, dir.path(), section);
    EXPECT_EQ(platform::ReadWholeFile(dir / "plugin.ini"), text) << section;
  }
}

}  // namespace
