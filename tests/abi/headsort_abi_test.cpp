// headsort.dll through the test host: the two rule names and their capacity rule, both
// rules, and the switches read from a settings folder the host knew before the plug-in
// was loaded. Registration is in entry_abi_test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "abisession.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"
#include "support/tempdir.h"

using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

const std::string kDll = "headsort.dll";
// A script text cannot hold a double quote but as the byte \x22.
const std::string kHoliday =
    "subject=\"hex:Holiday pics [01/12] - \\x22beach.jpg\\x22 yEnc (1/3) 1234 bytes\" "
    "file=beach.jpg";

class HeadsortAbi : public ::testing::Test {
 protected:
  void SetUp() override { CopyPluginTo(kDll, module.path()); }
  std::vector<std::string> Load() { return host.Load(module.path(), kDll); }
  std::string FolderCommand() {
    return "settings-folder \"" + platform::Cp932ToUtf8(settings.path()) + "\"\n";
  }
  // A rule's answer ("1 \"text\""), or the first warning the host printed.
  std::string Rule(int index, const std::string& args) {
    const auto lines = host.Run("rule index=" + std::to_string(index) + " " + args + "\n");
    if (lines.empty()) return "<nothing>";
    for (const auto& line : lines)
      if (line.find("warning:") != std::string::npos) return line;
    return lines.back().substr(lines.back().rfind("-> ") + 3);
  }

  TempDir module, settings;
  AbiSession host;
};

TEST_F(HeadsortAbi, RuleNamesNeedRoomToSpare) {
  Load();
  // "サブジェクト" is 12 bytes, "サブジェクトの頭文字" 20.
  struct Case {
    int capacity;
    const char* lines[2];
  } cases[] = {
      {256,
       {"rule-register headsort.dll index=0 -> 1 name=\"サブジェクト\" zero=0 rule=set",
        "rule-register headsort.dll index=1 -> 1 name=\"サブジェクトの頭文字\" zero=0 rule=set"}},
      {21,
       {"rule-register headsort.dll index=0 -> 1 name=\"サブジェクト\" zero=0 rule=set",
        "rule-register headsort.dll index=1 -> 1 name=\"サブジェクトの頭文字\" zero=0 rule=set"}},
      {20,
       {"rule-register headsort.dll index=0 -> 1 name=\"サブジェクト\" zero=0 rule=set",
        "rule-register headsort.dll index=1 -> 0 name=\"\" zero=-1 rule=set"}},
      {12,
       {"rule-register headsort.dll index=0 -> 0 name=\"\" zero=-1 rule=set",
        "rule-register headsort.dll index=1 -> 0 name=\"\" zero=-1 rule=set"}},
      {10,
       {"rule-register headsort.dll index=0 -> 0 name=\"\" zero=-1 rule=set",
        "rule-register headsort.dll index=1 -> 0 name=\"\" zero=-1 rule=set"}},
  };
  for (const auto& c : cases)
    EXPECT_THAT(host.Run("rule-register capacity=" + std::to_string(c.capacity) + "\n"),
                ElementsAre(c.lines[0], c.lines[1]))
        << c.capacity;
}

// The cleaning and the cut are the rules' own; here each rule is reached at its index
// with the article's subject and file name, and writes into the host's buffer.
TEST_F(HeadsortAbi, BothRulesWithTheStartValues) {
  Load();
  struct Case {
    int index;
    std::string args;
    std::string answer;
  } cases[] = {
      {0, kHoliday, "1 \"Holiday pics - yEnc\""},
      {1, kHoliday, "1 \"H\""},
      {0, "subject=\"Photos BEACH.JPG end\" file=beach.jpg", "1 \"Photos end\""},
      {0, "subject=\"日本語テキスト\" capacity=5", "1 \"日本\""},
      {0, "subject=x capacity=0", "0 \"\""},
      {1, "subject=\"日本\" capacity=1", "0 \"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Rule(c.index, c.args), c.answer) << c.args;
}

TEST_F(HeadsortAbi, SwitchesFromAFolderKnownBeforeLoading) {
  ASSERT_TRUE(platform::WriteWholeFile(settings / "plugin.ini",
                                       "[Headsort]\r\nRemoveyEnc=1\r\nRemoveQuoter=0\r\n"));
  host.Run(FolderCommand());
  EXPECT_THAT(Load(), Contains("settings-folder headsort.dll index=0 -> 1 (at registration)"));
  // "yEnc" goes; quotes stay; "RemoveNumberAtLast" is missing from the file, so it is off.
  EXPECT_EQ(Rule(0, "subject=\"hex:Pics \\x22a\\x22 yEnc 12\""), "1 \"Pics \"a\" 12\"");
}

TEST_F(HeadsortAbi, FolderGivenAfterLoadingIsNotRead) {
  ASSERT_TRUE(platform::WriteWholeFile(settings / "plugin.ini", "[Headsort]\r\nRemoveyEnc=1\r\n"));
  Load();
  EXPECT_THAT(host.Run(FolderCommand()), ElementsAre("settings-folder headsort.dll index=0 -> 1"));
  EXPECT_EQ(Rule(0, "subject=\"Pics yEnc 12\""), "1 \"Pics yEnc\"");
}

TEST_F(HeadsortAbi, OldSectionMovesOutOfTheModuleFolder) {
  ASSERT_TRUE(platform::WriteWholeFile(
      module / "plugin.ini", "[Headsort]\r\nRemoveDivCount=0\r\n[AntiSPAM]\r\nDigitCheck=0\r\n"));
  host.Run(FolderCommand());
  Load();
  EXPECT_EQ(Rule(0, "subject=\"a (1/2)\""), "1 \"a (1/2)\"");
  EXPECT_EQ(platform::ReadWholeFile(module / "plugin.ini").value(),
            "[AntiSPAM]\r\nDigitCheck=0\r\n");
  EXPECT_EQ(platform::ReadWholeFile(settings / "plugin.ini").value(),
            "[Headsort]\r\nRemoveDivCount=0\r\n");
}

TEST_F(HeadsortAbi, UnreadableSettingsFileIsLogged) {
  const std::string ini = settings / "plugin.ini";
  ASSERT_TRUE(platform::WriteWholeFile(ini, "[Headsort]\r\nRemoveyEnc=1\r\n"));
  host.Run(FolderCommand());
  std::vector<std::string> lines;
  {
    const HeldOpenFile held(ini);
    ASSERT_TRUE(held.Held());
    lines = Load();
  }
  EXPECT_THAT(lines, Contains("log: .ini File load fail."));
  EXPECT_EQ(Rule(0, "subject=\"Pics yEnc 12\""), "1 \"Pics yEnc\"");  // start values
}

}  // namespace
