/*
 * Checks that a table of SettingKey entries, each a key name, a Sample member and what to use when
 * the file gives nothing, drives both LoadSettings and SaveSettings on one IniImage section. Key
 * names match without regard to case, as count=12 filling Count shows.
 */
#include "plugin_common/settingstable.h"

#include <gtest/gtest.h>

#include <array>

using namespace plugin_common;

namespace {

struct Sample {
  bool Flag = false;
  int Count = 7;
  std::string Name = "start";
};

// Each third value differs from Sample's initializer, so a test can tell a file default from a
// member left untouched.
const std::array<SettingKey<Sample>, 3> kTable = {{
    {"Flag", &Sample::Flag, true},
    {"Count", &Sample::Count, 30},
    {"Name", &Sample::Name, "file default"},
}};

TEST(SettingsTable, MissingKeysTakeTheFileDefaults) {
  platform::IniImage ini;
  ini.Parse("[S]\r\ncount=12\r\n");
  Sample s;
  LoadSettings<Sample>(ini, "S", s, kTable);
  EXPECT_TRUE(s.Flag);
  EXPECT_EQ(s.Count, 12);
  EXPECT_EQ(s.Name, "file default");
}

TEST(SettingsTable, SavesInTableOrderAndReadsBack) {
  platform::IniImage ini;
  ini.Parse("[Other]\r\nk=v\r\n");
  const Sample saved{true, -3, "a name"};
  SaveSettings<Sample>(ini, "S", saved, kTable);
  // The new section goes after the existing one, with the bool written as 1.
  EXPECT_EQ(ini.Text(), "[Other]\r\nk=v\r\n[S]\r\nFlag=1\r\nCount=-3\r\nName=a name\r\n");
  Sample loaded;
  LoadSettings<Sample>(ini, "S", loaded, kTable);
  EXPECT_EQ(loaded.Flag, saved.Flag);
  EXPECT_EQ(loaded.Count, saved.Count);
  EXPECT_EQ(loaded.Name, saved.Name);
}

TEST(SettingsTable, KeepValueLeavesMissingAndUnreadableKeysAsTheyAre) {
  const std::array<SettingKey<Sample>, 3> keep = {{
      {"Flag", &Sample::Flag, KeepValue{}},
      {"Count", &Sample::Count, KeepValue{}},
      {"Name", &Sample::Name, KeepValue{}},
  }};
  platform::IniImage ini;
  // Flag=2 is expected to read as true, while Count=x cannot be read and so keeps 9.
  ini.Parse("[S]\r\nFlag=2\r\nCount=x\r\n");
  Sample s{false, 9, "in use"};
  LoadSettings<Sample>(ini, "S", s, keep);
  EXPECT_TRUE(s.Flag);
  EXPECT_EQ(s.Count, 9);
  EXPECT_EQ(s.Name, "in use");
}

}  // namespace
