/*
 * Checks how the eight headsort switches are loaded from and saved to the [Headsort] section of an
 * INI file: what a missing file or missing keys give, how saving updates that section while
 * keeping the rest of the file, and that paths which cannot be written fail.
 */
#include "headsort/settings.h"

#include <gtest/gtest.h>

#include "platform/fs.h"
#include "platform/ini.h"
#include "support/tempdir.h"

using namespace headsort;

namespace {

TEST(HeadsortSettings, StartValuesAndFileDefaultsDifferOnlyForTheTrailingNumber) {
  TempDir dir;
  HeadsortSettings s;
  ASSERT_TRUE(LoadHeadsortSettings(dir / "missing.ini", s));  // a missing file keeps them
  EXPECT_TRUE(s.RemoveNumberAtLast);

  ASSERT_TRUE(platform::WriteWholeFile(dir / "plugin.ini", "[Headsort]\r\nRemoveOf=1\r\n"));
  ASSERT_TRUE(LoadHeadsortSettings(dir / "plugin.ini", s));
  // Only RemoveOf comes from the file; each absent key takes its file default, so
  // RemoveNumberAtLast turns false here although it starts true.
  const HeadsortSettings expected = {true, true, true, false, true, true, false, false};
  EXPECT_EQ(s, expected);
}

TEST(HeadsortSettings, SavesEightKeysInOrderAndKeepsTheRest) {
  TempDir dir;
  const std::string path = dir / "plugin.ini";
  ASSERT_TRUE(platform::WriteWholeFile(
      path, "[Regsort]\r\nPolicy=1\r\n[Headsort]\r\nRemoveOf=1\r\nOther=x\r\n"));
  HeadsortSettings s;
  s.RemoveFileName = false;
  s.RemoveParenthesis = true;
  ASSERT_TRUE(SaveHeadsortSettings(path, s));
  // RemoveOf is rewritten where it stood, the other section and the unknown key stay, and the
  // seven missing keys are appended in a fixed order.
  EXPECT_EQ(platform::ReadWholeFile(path).value(),
            "[Regsort]\r\nPolicy=1\r\n[Headsort]\r\nRemoveOf=0\r\nOther=x\r\n"
            "RemoveFileName=0\r\nRemoveDivCount=1\r\nRemoveFileSize=1\r\nRemoveyEnc=0\r\n"
            "RemoveQuoter=1\r\nRemoveNumberAtLast=1\r\nRemoveParenthesis=1\r\n");
  // Starting from all false shows that loading restores every one of the eight saved keys.
  HeadsortSettings back = {false, false, false, false, false, false, false, false};
  ASSERT_TRUE(LoadHeadsortSettings(path, back));
  EXPECT_EQ(s, back);
}

TEST(HeadsortSettings, UnwritableFilesFail) {
  TempDir dir;
  ASSERT_TRUE(platform::CreateDir(dir / "plugin.ini"));  // a folder where the file should be
  HeadsortSettings s;
  s.RemoveyEnc = true;
  EXPECT_TRUE(LoadHeadsortSettings(dir / "plugin.ini", s));  // no file: the values stay
  EXPECT_TRUE(s.RemoveyEnc);
  // Saving fails when the path names a folder.
  EXPECT_FALSE(SaveHeadsortSettings(dir / "plugin.ini", s));
  EXPECT_FALSE(SaveHeadsortSettings("", s));  // no settings folder known yet
}

}  // namespace
