/*
 * Tests loading and saving the plug-in's settings in a real plugin.ini written in CP932 with CRLF
 * lines. The cases cover defaults that survive a missing file, every key read, the migration of
 * ExpireOnEvent into ExpireTiming, numbers out of range falling back, the exclusion section, and
 * files that cannot be read being left byte for byte.
 */
#include "dupvault/settings.h"

#include <gtest/gtest.h>

#include "heldfile.h"
#include "platform/fs.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "support/tempdir.h"

using dupvault::DupvaultSettings;
using dupvault::LoadDupvaultSettings;
using dupvault::TSettingsRead;

namespace {

std::string Cp932(const char8_t* s) {
  return platform::Utf8ToCp932(s);
}

TEST(DupvaultSettings, EveryKeyReadAndAMissingFileKeepsTheValues) {
  TempDir dir;
  DupvaultSettings s;
  s.DBFolder = "keep";
  // NoFile leaves every field as it was, so "keep" survives and the defaults stay unchanged.
  EXPECT_EQ(LoadDupvaultSettings(dir / "plugin.ini", s), TSettingsRead::NoFile);
  EXPECT_EQ(s.DBFolder, "keep");
  EXPECT_TRUE(s.EnableStatusMonitor);
  EXPECT_EQ(s.FileDesc, Cp932(u8"CRCファイル"));
  EXPECT_EQ(s.RequestFileDesc, Cp932(u8"CRCファイル(リクエスト)"));
  EXPECT_FALSE(platform::FileExists(dir / "plugin.ini"));  // nothing to migrate, nothing written

  // Japanese values are converted to CP932 before writing. DBFolder ends in a backslash, which
  // must be read back unchanged.
  ASSERT_TRUE(platform::WriteWholeFile(
      dir / "plugin.ini",
      Cp932(u8"[DUPVAULT]\r\nEnableCRCCheck=1\r\nAutoRecordCRC=1\r\nShowHitFileToLog=1\r\n"
            u8"DBFolder=D:\\db\\\r\nFileDesc=一覧\r\nRequestFileDesc=依頼\r\nSplitRequestFile=1\r\n"
            u8"CRCFile=1\r\nCSVFile=1\r\nSFVFile=1\r\nECSVFile=1\r\nEnableStatusMonitor=0\r\n"
            u8"Expire=30\r\nExpireTiming=3\r\n")));
  EXPECT_EQ(LoadDupvaultSettings(dir / "plugin.ini", s), TSettingsRead::Loaded);
  EXPECT_TRUE(s.EnableCRCCheck && s.AutoRecordCRC && s.ShowHitFileToLog && s.SplitRequestFile &&
              s.CRCFile && s.CSVFile && s.SFVFile && s.ECSVFile);
  EXPECT_FALSE(s.EnableStatusMonitor);
  EXPECT_EQ(s.DBFolder, "D:\\db\\");
  EXPECT_EQ(s.FileDesc, Cp932(u8"一覧"));
  EXPECT_EQ(s.RequestFileDesc, Cp932(u8"依頼"));
  EXPECT_EQ(s.Expire, 30);
  EXPECT_EQ(s.ExpireTiming, 3);
}

// The old key is read once and removed; hand-edited numbers out of range fall back to
// their defaults.
TEST(DupvaultSettings, OldKeyMigratesAndOutOfRangeNumbersFallBack) {
  // The old key wins wherever it stands: "ExpireTiming=2" followed by "ExpireOnEvent=1" gives 1.
  // Expire=0 and Expire=-5 fall back to 7, Expire=365 is kept, and ExpireTiming=4, -1 or "x" fall
  // back to 0.
  struct Case {
    const char* keys;
    int expire, timing;
    const char* file_after;  // the section as written back, or "" when the file stays
  } cases[] = {
      {"ExpireOnEvent=1\r\n", 7, 1, "[DUPVAULT]\r\nExpireTiming=1\r\n"},
      {"ExpireOnEvent=0\r\nExpireTiming=2\r\n", 7, 2, "[DUPVAULT]\r\nExpireTiming=2\r\n"},
      {"ExpireTiming=2\r\nExpireOnEvent=1\r\n", 7, 1, "[DUPVAULT]\r\nExpireTiming=1\r\n"},
      {"Expire=0\r\n", 7, 0, ""},
      {"Expire=-5\r\nExpireTiming=1\r\n", 7, 1, ""},
      {"Expire=365\r\nExpireTiming=4\r\n", 365, 0, ""},
      {"ExpireTiming=-1\r\n", 7, 0, ""},
      {"Expire=abc\r\nExpireTiming=x\r\n", 7, 0, ""},
  };
  // Each case gets a fresh folder, so no rewrite from an earlier case is read again.
  for (const Case& c : cases) {
    TempDir dir;
    const std::string text = std::string("[DUPVAULT]\r\n") + c.keys;
    ASSERT_TRUE(platform::WriteWholeFile(dir / "plugin.ini", text));
    DupvaultSettings s;
    EXPECT_EQ(LoadDupvaultSettings(dir / "plugin.ini", s), TSettingsRead::Loaded) << c.keys;
    EXPECT_EQ(s.Expire, c.expire) << c.keys;
    EXPECT_EQ(s.ExpireTiming, c.timing) << c.keys;
    // An empty file_after means the file must still hold exactly the text written above, because
    // only a migration writes it back.
    EXPECT_EQ(platform::ReadWholeFile(dir / "plugin.ini"),
              std::string(*c.file_after ? c.file_after : text.c_str()))
        << c.keys;
  }
}

TEST(DupvaultSettings, ActiveExclusionsInLowerCase) {
  TempDir dir;
  ASSERT_TRUE(platform::WriteWholeFile(
      dir / "plugin.ini", Cp932(u8"[DUPVAULT.FilterExcludeSeries]\r\nFoo Bar=0\r\nShow X=1\r\n"
                                u8"Ｗｉｄｅ 表示=1\r\nNo Value=\r\n")));
  DupvaultSettings s;
  s.ExcludedSeries = {"stale"};
  ASSERT_EQ(LoadDupvaultSettings(dir / "plugin.ini", s), TSettingsRead::Loaded);
  // The earlier "stale" entry is replaced, not appended to. "Foo Bar=0" is left out and an empty
  // value counts as active. ASCII letters are lowered, while the full-width ones stay as written.
  EXPECT_EQ(s.ExcludedSeries,
            (std::vector<std::string>{"show x", Cp932(u8"Ｗｉｄｅ 表示"), "no value"}));
  platform::IniImage ini(dir / "plugin.ini");
  ASSERT_TRUE(ini.Load());
  // Loading leaves the section in the file unchanged, including the inactive key.
  EXPECT_EQ(ini.ReadString("DUPVAULT.FilterExcludeSeries", "Foo Bar", ""), "0");
}

// An image that failed to load is never written back: it would replace every other
// plug-in's section of the shared file with nothing.
TEST(DupvaultSettings, AFileThatCannotBeReadIsLeftAlone) {
  TempDir dir;
  const std::string text =
      "[Regsort]\r\nPolicy=1\r\n[DUPVAULT]\r\nExpireOnEvent=1\r\nEnableCRCCheck=1\r\n";
  ASSERT_TRUE(platform::WriteWholeFile(dir / "plugin.ini", text));
  DupvaultSettings s;
  {
    UnreadableFile held(dir / "plugin.ini");
    // A file that exists but cannot be read gives Failed, not NoFile.
    EXPECT_EQ(LoadDupvaultSettings(dir / "plugin.ini", s), TSettingsRead::Failed);
    EXPECT_TRUE(held.Untouched());
  }
  // A failed load changes no field: the ExpireOnEvent and EnableCRCCheck in the file are not
  // applied.
  EXPECT_FALSE(s.EnableCRCCheck);
  EXPECT_EQ(s.ExpireTiming, 0);
  // The file is byte for byte the same, so the Regsort section is intact.
  EXPECT_EQ(platform::ReadWholeFile(dir / "plugin.ini"), text);

  // A folder in the file's place is no file either.
  TempDir other;
  ASSERT_TRUE(platform::CreateDir(other / "plugin.ini"));
  // A folder at the path also gives Failed.
  EXPECT_EQ(LoadDupvaultSettings(other / "plugin.ini", s), TSettingsRead::Failed);
}

TEST(DupvaultSettings, SaveWritesTheFourteenKeysInOrderAndKeepsTheRest) {
  TempDir dir;
  ASSERT_TRUE(platform::WriteWholeFile(
      dir / "plugin.ini", "[Regsort]\r\nPolicy=1\r\n[DUPVAULT.FilterExcludeSeries]\r\nShow=1\r\n"));
  DupvaultSettings s;
  s.DBFolder = "C:\\db\\";
  s.EnableCRCCheck = true;
  s.ExpireTiming = 2;
  ASSERT_TRUE(dupvault::SaveDupvaultSettings(dir / "plugin.ini", s));
  // The [DUPVAULT] section goes after the existing sections, and fourteen keys are written in a
  // fixed order, with booleans as 0 or 1 and untouched fields at their defaults (Expire=7).
  EXPECT_EQ(platform::ReadWholeFile(dir / "plugin.ini"),
            "[Regsort]\r\nPolicy=1\r\n[DUPVAULT.FilterExcludeSeries]\r\nShow=1\r\n[DUPVAULT]\r\n"
            "EnableCRCCheck=1\r\nAutoRecordCRC=0\r\nShowHitFileToLog=0\r\nDBFolder=C:\\db\\\r\n" +
                Cp932(u8"FileDesc=CRCファイル\r\nRequestFileDesc=CRCファイル(リクエスト)\r\n") +
                "SplitRequestFile=0\r\nCRCFile=0\r\nCSVFile=0\r\nSFVFile=0\r\nECSVFile=0\r\n"
                "EnableStatusMonitor=1\r\nExpire=7\r\nExpireTiming=2\r\n");
  UnreadableFile held(dir / "plugin.ini");
  // A file that is held this way makes the save report false.
  EXPECT_FALSE(dupvault::SaveDupvaultSettings(dir / "plugin.ini", s));
}

}  // namespace
