// regsort.dll through the test host: the rule name, the rule with its alias query and
// its answer in the host's buffer, and the table and settings of a settings folder.
// Registration is in entry_abi_test.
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

const std::string kDll = "regsort.dll";

// Entry 0 gives "[pics]" for an alias (or group) with "pics" in it, entry 1 the subject's
// first word (up to a blank or a dash).
const std::string kTable =
    "[0]\r\nPattern=(pics)\r\nFormat=[$1]\r\nTarget=1\r\n"
    "[1]\r\nPattern=^([^ -]+)\r\nFormat=$1\r\nTarget=2\r\n";

class RegsortAbi : public ::testing::Test {
 protected:
  void SetUp() override { CopyPluginTo(kDll, module.path()); }
  std::vector<std::string> Load() { return host.Load(module.path(), kDll); }
  void WriteSettings(const std::string& ini, const std::string& table) {
    ASSERT_TRUE(platform::WriteWholeFile(settings / "plugin.ini", ini));
    if (!table.empty()) {
      ASSERT_TRUE(platform::WriteWholeFile(settings / "pcretable", table));
    }
  }
  std::vector<std::string> SettingsFolder() {
    return host.Run("settings-folder \"" + platform::Cp932ToUtf8(settings.path()) + "\"\n");
  }
  // The rule's answer ("1 \"text\""), with the arguments given in UTF-8.
  std::string Rule(const std::string& args) {
    const auto lines = host.Run("rule index=0 " + args + "\n");
    if (lines.empty()) return "<nothing>";
    for (const auto& line : lines)
      if (line.find("warning:") != std::string::npos) return line;
    return lines.back().substr(lines.back().rfind("-> ") + 3);
  }

  TempDir module, settings;
  AbiSession host;
};

TEST_F(RegsortAbi, RuleNameNeedsRoomToSpare) {
  Load();
  // "PCRE(正規表現)" is 14 bytes: it needs a capacity of 15.
  EXPECT_THAT(host.Run("rule-register capacity=15\n"),
              ElementsAre("rule-register regsort.dll index=0 -> 1 name=\"PCRE(正規表現)\" "
                          "zero=0 rule=set"));
  EXPECT_THAT(host.Run("rule-register capacity=14\n"),
              ElementsAre("rule-register regsort.dll index=0 -> 0 name=\"\" zero=-1 rule=set"));
  EXPECT_THAT(host.Run("rule-register capacity=0\n"),
              ElementsAre("rule-register regsort.dll index=0 -> 0 name=\"\" zero=-1 rule=set"));
}

// What the table makes of a text is the pattern table's business; here the article's
// texts and the host's alias reach it, and its answer reaches the host's buffer.
TEST_F(RegsortAbi, RuleFromATableInTheSettingsFolder) {
  WriteSettings("[Regsort]\r\nPolicy=1\r\nPCRENoMatch=misc\r\n", kTable);
  Load();
  EXPECT_THAT(SettingsFolder(), ElementsAre("settings-folder regsort.dll index=0 -> 1"));
  host.Run(
      "alias group=alt.binaries.pictures alias=pics\n"
      "alias group=alt.binaries.pics.empty alias=\"\"\n");
  struct Case {
    const char* args;
    const char* answer;
  } cases[] = {
      {"group=alt.binaries.pictures subject=\"Holiday photos\"", "1 \"[pics]Holiday\""},
      // No alias rule, or an empty alias: the group name stands in.
      {"group=alt.binaries.pics.x subject=\"Holiday\"", "1 \"[pics]Holiday\""},
      {"group=alt.binaries.pics.empty subject=\"Holiday\"", "1 \"[pics]Holiday\""},
      {"", "1 \"misc\""},  // an article of empty texts: the settings' no-match text
      {"group=a subject=\"kl日本\" capacity=3", "1 \"kl\""},
      {"group=a subject=x capacity=-1", "0 \"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Rule(c.args), c.answer) << c.args;
}

TEST_F(RegsortAbi, AliasQueryAsksWithTheGroupName) {
  WriteSettings("[Regsort]\r\n", kTable);
  Load();
  SettingsFolder();
  host.Run("rule-register\nalias group=alt.binaries.* alias=" + std::string(261, 'p') + "\n");
  const auto lines = host.Run("rule index=0 group=alt.binaries.x subject=s\n");
  // An alias longer than the 260 bytes asked for is no answer: the group name is used.
  EXPECT_THAT(lines, ElementsAre("query 0x8101 \"alt.binaries.x\" capacity=260 -> 2",
                                 "rule regsort.dll index=0 -> 1 \"s\""));
}

TEST_F(RegsortAbi, NoSettingsYetGivesTheNoMatchText) {
  Load();
  EXPECT_EQ(Rule("group=a subject=pics"), "1 \"PCRENoMatch\"");
  // A table file without a settings file is not read.
  ASSERT_TRUE(platform::WriteWholeFile(settings / "pcretable", kTable));
  SettingsFolder();
  EXPECT_EQ(Rule("group=a subject=pics"), "1 \"PCRENoMatch\"");
}

TEST_F(RegsortAbi, FolderKnownBeforeLoadAndARepeatedEventDoNotDoubleTheTable) {
  WriteSettings("[Regsort]\r\nPolicy=1\r\n", "[0]\r\nPattern=(x)\r\nFormat=$1\r\nTarget=2\r\n");
  host.Run("settings-folder \"" + platform::Cp932ToUtf8(settings.path()) + "\"\n");
  EXPECT_THAT(Load(), Contains("settings-folder regsort.dll index=0 -> 1 (at registration)"));
  EXPECT_EQ(Rule("subject=x"), "1 \"x\"");
  SettingsFolder();
  SettingsFolder();
  EXPECT_EQ(Rule("subject=x"), "1 \"x\"");  // not "xxx"
}

TEST_F(RegsortAbi, OldSectionMovesOutOfTheModuleFolder) {
  ASSERT_TRUE(platform::WriteWholeFile(
      module / "plugin.ini", "[Regsort]\r\nPCRENoMatch=moved\r\n[AntiSPAM]\r\nDigitCheck=0\r\n"));
  Load();
  SettingsFolder();
  EXPECT_EQ(Rule("subject=x"), "1 \"moved\"");
  EXPECT_EQ(platform::ReadWholeFile(module / "plugin.ini").value(),
            "[AntiSPAM]\r\nDigitCheck=0\r\n");
}

TEST_F(RegsortAbi, UnreadableTableIsLogged) {
  WriteSettings("[Regsort]\r\nPCRENoMatch=never\r\n", "");
  ASSERT_TRUE(platform::CreateDir(settings / "pcretable"));
  Load();
  EXPECT_THAT(SettingsFolder(),
              ElementsAre("log: .ini File load fail.", "settings-folder regsort.dll index=0 -> 1"));
  EXPECT_EQ(Rule("subject=x"), "1 \"PCRENoMatch\"");
}

// An entry that needs more work on an article than an entry may do (it backtracks over
// every start position of a long subject) yields nothing for it; the log says so once.
TEST_F(RegsortAbi, AnEntryThatGivesUpIsLoggedOnce) {
  WriteSettings("[Regsort]\r\n",
                "[0]\r\nPattern=((?:a|b)*)(?:c|d)\r\nFormat=$1\r\nTarget=2\r\n"
                "[1]\r\nPattern=^(.)\r\nFormat=next\r\nTarget=2\r\n");
  Load();
  SettingsFolder();
  const std::string rule = "rule index=0 subject=" + std::string(100000, 'a') + "\n";
  std::vector<std::string> logged, answers;
  for (const std::string& line : host.Run(rule + rule + rule))
    (line.starts_with("log: ") ? logged : answers).push_back(line);
  EXPECT_THAT(logged, ElementsAre("log: PCRE gave up (too much work): ((?:a|b)*)(?:c|d)"));
  EXPECT_THAT(answers, Contains("rule regsort.dll index=0 -> 1 \"next\"").Times(3));
}

}  // namespace
