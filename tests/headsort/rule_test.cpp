#include "headsort/rule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs.h"
#include "support/tempdir.h"

using namespace headsort;

namespace {

std::string Cleaned(const THeadsortRule& rule, const std::string& subject) {
  char out[64] = {};
  return rule.Subject(subject, "", out, sizeof out - 1) ? out : "<none>";
}

TEST(HeadsortRule, SettingsFolderMovesTheOldSectionAndLoadsOnlyWhenAsked) {
  TempDir settings, module;
  ASSERT_TRUE(platform::WriteWholeFile(module / "plugin.ini", "[Headsort]\r\nRemoveyEnc=1\r\n"));
  THeadsortRule rule;
  EXPECT_TRUE(rule.LoadSettings());  // no folder yet: nothing to read
  EXPECT_EQ(Cleaned(rule, "pics yEnc"), "pics yEnc");

  rule.SetSettingsFolder(settings.path(), module.path());
  EXPECT_EQ(rule.Current()->Path, settings / "plugin.ini");
  EXPECT_EQ(Cleaned(rule, "pics yEnc"), "pics yEnc");  // the folder alone reads nothing
  ASSERT_TRUE(rule.LoadSettings());
  EXPECT_EQ(Cleaned(rule, "pics yEnc"), "pics");
  EXPECT_FALSE(rule.Current()->Values.RemoveNumberAtLast);  // a file without the key
  EXPECT_EQ(platform::ReadWholeFile(module / "plugin.ini").value_or("?"), "");
}

TEST(HeadsortRule, ConfirmedSwitchesAreUsedAndSavedWhereTheFolderIs) {
  THeadsortRule rule;
  HeadsortSettings yenc;
  yenc.RemoveyEnc = true;
  EXPECT_FALSE(rule.ConfirmSettings(yenc));  // nowhere to save yet, in use all the same
  EXPECT_EQ(Cleaned(rule, "pics yEnc"), "pics");

  TempDir settings;
  rule.SetSettingsFolder(settings.path(), "");
  EXPECT_TRUE(rule.ConfirmSettings(yenc));
  HeadsortSettings read;
  ASSERT_TRUE(LoadHeadsortSettings(settings / "plugin.ini", read));
  EXPECT_EQ(read, yenc);
}

// The host cleans subjects on its own threads while the settings are read and a
// confirmed dialog replaces them: every call sees one whole set of switches.
TEST(HeadsortRule, HostThreadsCleanWhileSwitchesAreReloadedAndReplaced) {
  TempDir settings;
  THeadsortRule rule;
  rule.SetSettingsFolder(settings.path(), "");
  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i)
    readers.emplace_back([&] {
      do {
        const std::string text = Cleaned(rule, "pics yEnc");
        if (text != "pics" && text != "pics yEnc") ++wrong;
      } while (!done);
    });
  HeadsortSettings s;
  for (int round = 0; round < 40; ++round) {
    s.RemoveyEnc = round % 2 != 0;
    EXPECT_TRUE(rule.ConfirmSettings(s));
    EXPECT_TRUE(rule.LoadSettings());
  }
  done = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
