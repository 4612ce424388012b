// regsort.dll through the test host: registration, the rule name, the rule with its alias
// query, trimming, no-match text and cut, and the table and settings of a settings folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "abisession.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"
#include "support/tempdir.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string kDll = "regsort.dll";

// Entry 0 gives "[pics]" for an alias (or group) with "pics" in it, entry 1 the subject's
// first word (up to a blank or a dash), entry 2 a text of blanks for a subject of dashes.
const std::string kTable =
    "[0]\r\nPattern=(pics)\r\nFormat=[$1]\r\nTarget=1\r\n"
    "[1]\r\nPattern=^([^ -]+)\r\nFormat=$1\r\nTarget=2\r\n"
    "[2]\r\nPattern=^(-+)$\r\nFormat=\"  \\  \"\r\nTarget=2\r\n";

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

TEST_F(RegsortAbi, RegistersLogsAndUnregistersInOrder) {
  const auto loaded = Load();
  EXPECT_THAT(loaded, ElementsAre("register regsort.dll event=1025 index=0 flag=0",
                                  "register regsort.dll event=1280 index=0 flag=0",
                                  "register-settings regsort.dll name=\"保存ルール「PCRE」\" "
                                  "description=\"PCREによる保存ルールの設定を行います.\" "
                                  "size=20 kind=18 callback=set",
                                  "log: regsort Copyright (C) 2026 Qorv companion suite developers",
                                  "load regsort.dll: QorvPlugin_Initialize -> 1"));
  EXPECT_THAT(
      host.Run("unload\n"),
      ElementsAre("unregister regsort.dll event=1280 index=0",
                  "unregister regsort.dll event=1025 index=0", "unregister-settings regsort.dll",
                  "unload regsort.dll: QorvPlugin_Uninitialize -> 1"));
  EXPECT_EQ(host.host().ReleaseCount(), 1u);
}

TEST_F(RegsortAbi, RefusedInterfaceRegistersNothing) {
  host.host().RefuseInterface(true);
  EXPECT_THAT(Load(), Contains("load regsort.dll: QorvPlugin_Initialize -> 0"));
  EXPECT_TRUE(host.host().Handlers().empty());
  EXPECT_TRUE(host.host().SettingsEntries().empty());
  EXPECT_TRUE(host.host().LogLines().empty());
}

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

TEST_F(RegsortAbi, RuleFromATableInTheSettingsFolder) {
  WriteSettings("[Regsort]\r\nPolicy=1\r\nPCRENoMatch=misc\r\n", kTable);
  Load();
  EXPECT_THAT(SettingsFolder(), ElementsAre("settings-folder regsort.dll index=0 -> 1"));
  host.Run(
      "alias group=alt.binaries.pictures alias=pics\nalias group=alt.binaries.empty alias=\"\"\n");
  struct Case {
    const char* args;
    const char* answer;
  } cases[] = {
      {"group=alt.binaries.pictures subject=\"Holiday photos\"", "1 \"[pics]Holiday\""},
      // No alias rule, or an empty alias: the group name stands in.
      {"group=alt.binaries.pics.x subject=\"Holiday\"", "1 \"[pics]Holiday\""},
      {"group=alt.binaries.empty subject=\"--\"", "1 \"misc\""},  // blanks only, trimmed
      {"group=a subject=\"  \"", "1 \"misc\""},
      {"group=a subject=klmnopq capacity=5", "1 \"klmno\""},
      {"group=a subject=\"kl日本\" capacity=3", "1 \"kl\""},
      {"group=a subject=\"kl日本\" capacity=4", "1 \"kl日\""},
      {"group=a subject=\"日本\" capacity=1", "1 \"\""},
      {"group=a subject=x capacity=0", "0 \"\""},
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

TEST_F(RegsortAbi, BadTablesAndHostileArticles) {
  // A pattern that does not compile yields nothing; the next entry still works.
  WriteSettings("[Regsort]\r\n",
                "[0]\r\nPattern=(unclosed\r\nFormat=$1\r\nTarget=2\r\n"
                "[1]\r\nPattern=(\\d+)$\r\nFormat=n$1\r\nTarget=x\r\n"
                "[2]\r\nFormat=$1\r\n"
                "[3]\r\nPattern=(.+)\r\nFormat=$1\r\nTarget=2\r\n");
  Load();
  SettingsFolder();
  EXPECT_EQ(Rule("group=12 subject=s"), "1 \"n12\"");  // "x" is no number: the group
  EXPECT_EQ(Rule("group=g subject=s"), "1 \"s\"");
  const std::string long_subject(65536, 'a');
  const auto lines = host.Run("rule index=0 group=g subject=" + long_subject + " capacity=300\n");
  EXPECT_THAT(lines.back(), HasSubstr("-> 1 \"" + std::string(300, 'a') + "\""));
  EXPECT_EQ(Rule("group=g subject=\"hex:abc\\x81\" capacity=3"), "1 \"abc\"");
  EXPECT_THAT(Rule("group=g subject=\"hex:ab\\x81\" capacity=3"),
              ::testing::StartsWith("1 \"ab\\x81\""));
  EXPECT_THAT(host.Run("rule index=0\n").back(), HasSubstr("-> 1 \"PCRENoMatch\""));
}

TEST_F(RegsortAbi, UnreadableTableIsLogged) {
  WriteSettings("[Regsort]\r\nPCRENoMatch=never\r\n", "");
  ASSERT_TRUE(platform::CreateDir(settings / "pcretable"));
  Load();
  EXPECT_THAT(SettingsFolder(),
              ElementsAre("log: .ini File load fail.", "settings-folder regsort.dll index=0 -> 1"));
  EXPECT_EQ(Rule("subject=x"), "1 \"PCRENoMatch\"");
}

}  // namespace
