#include "regsort/rule.h"

#include <gtest/gtest.h>

#include "platform/fs.h"
#include "platform/ini.h"
#include "platform/path.h"
#include "support/tempdir.h"

namespace {

const std::string kTable =
    "[0]\r\nPattern=^(alt\\.binaries\\.[a-z]+)\r\nFormat=$1\r\nTarget=1\r\n"
    "[1]\r\nPattern=\\[(\\d+)/\\d+\\]\r\nFormat=part$1\r\nTarget=2\r\n";

class RegsortRule : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& text, const TempDir& where) {
    ASSERT_TRUE(platform::WriteWholeFile(where / name, text));
  }
  std::string Read(const std::string& name) {
    return platform::ReadWholeFile(settings / name).value_or("<none>");
  }
  TMatchTarget Article(const std::string& alias, const std::string& subject) {
    TMatchTarget t;
    t.GroupName = "alt.binaries.x";
    t.GroupAlias = alias;
    t.Subject = subject;
    return t;
  }

  TempDir settings, module;
  TRegsortRule rule;
};

TEST_F(RegsortRule, ResultsAreTrimmedAndFallBackToTheNoMatchText) {
  EXPECT_EQ(rule.RuleText(Article("a", "s")), "PCRENoMatch");
  rule.Table().Add("(.*)", "$1", TMatchTarget::kSubject);
  EXPECT_EQ(rule.RuleText(Article("a", " \t\x01 pics \r\n")), "pics");
  EXPECT_EQ(rule.RuleText(Article("a", "   ")), "PCRENoMatch");  // only blanks
  rule.Settings.PCRENoMatch = "none";
  EXPECT_EQ(rule.RuleText(Article("a", "")), "none");
}

TEST_F(RegsortRule, LoadsTableAndSettingsFromTheSettingsFolder) {
  Write("pcretable", kTable, settings);
  Write("plugin.ini", "[Regsort]\r\nPolicy=1\r\nPCRENoMatch=misc\r\n", settings);
  // No trailing delimiter: the paths are still folder + delimiter + file name.
  ASSERT_TRUE(rule.SetSettingsFolder(settings.path(), module.path()));
  EXPECT_EQ(rule.SettingsPath(), settings / "plugin.ini");
  EXPECT_EQ(rule.TablePath(), settings / "pcretable");
  ASSERT_EQ(rule.Table().Count(), 2);
  EXPECT_TRUE(rule.Table().Item(0).Compiled());  // compiled in advance
  EXPECT_TRUE(rule.Table().Item(1).Compiled());
  EXPECT_EQ(rule.Settings.Policy, 1);
  EXPECT_EQ(rule.RuleText(Article("alt.binaries.pics", "Holiday [3/12]")),
            "alt.binaries.picspart3");
  EXPECT_EQ(rule.RuleText(Article("pics", "Holiday")), "misc");

  // The same folder again reloads: the table holds the file's entries once.
  ASSERT_TRUE(rule.SetSettingsFolder(settings.path() + platform::PathDelim, module.path()));
  EXPECT_EQ(rule.Table().Count(), 2);
}

TEST_F(RegsortRule, NothingLoadsWithoutASettingsFile) {
  Write("pcretable", kTable, settings);
  ASSERT_TRUE(rule.SetSettingsFolder(settings.path(), module.path()));
  EXPECT_EQ(rule.Table().Count(), 0);
  EXPECT_EQ(rule.RuleText(Article("alt.binaries.pics", "x [1/2]")), "PCRENoMatch");
}

TEST_F(RegsortRule, OldSectionMovesFromTheModuleFolderAndIsRead) {
  Write("plugin.ini", "[Regsort]\r\nPolicy=7\r\n[Other]\r\nk=v\r\n", module);
  ASSERT_TRUE(rule.SetSettingsFolder(settings.path(), module.path()));
  EXPECT_EQ(rule.Settings.Policy, 7);
  EXPECT_EQ(rule.Settings.PCRENoMatch, "PCRENoMatch");  // a missing key keeps the text
  EXPECT_EQ(platform::ReadWholeFile(module / "plugin.ini").value(), "[Other]\r\nk=v\r\n");
  EXPECT_EQ(Read("plugin.ini"), "[Regsort]\r\nPolicy=7\r\n");
}

TEST_F(RegsortRule, UnreadableTableKeepsWhatWasLoaded) {
  Write("plugin.ini", "[Regsort]\r\nPolicy=x\r\n", settings);
  Write("pcretable", kTable, settings);
  ASSERT_TRUE(rule.SetSettingsFolder(settings.path(), ""));
  EXPECT_EQ(rule.Settings.Policy, 0);  // not a number
  TempDir other;
  Write("plugin.ini", "[Regsort]\r\nPolicy=1\r\n", other);
  ASSERT_TRUE(platform::CreateDir(other / "pcretable"));  // exists, cannot be read
  EXPECT_FALSE(rule.SetSettingsFolder(other.path(), ""));
  EXPECT_EQ(rule.Table().Count(), 2);
  EXPECT_EQ(rule.Settings.Policy, 0);           // loading stopped before the settings
  EXPECT_TRUE(rule.SetSettingsFolder("", ""));  // no folder: nothing changes
  EXPECT_EQ(rule.TablePath(), other / "pcretable");
}

TEST_F(RegsortRule, ConfirmedSettingsAreSavedAndCompiled) {
  Write("plugin.ini", "[Other]\r\nk=v\r\n[Regsort]\r\nPCRENoMatch=old\r\n", settings);
  Write("pcretable", "[0]\r\nPattern=gone\r\n[9]\r\nPattern=gone\r\n", settings);
  ASSERT_TRUE(rule.SetSettingsFolder(settings.path(), module.path()));
  rule.Table().Delete(1);
  rule.Table().Item(0).Assign("(x)", "[$1]");
  rule.Table().Add("(y)", "$1", 3);
  ASSERT_TRUE(rule.ConfirmSettings(1, "unsorted"));
  EXPECT_TRUE(rule.Table().Item(0).Compiled());
  EXPECT_TRUE(rule.Table().Item(1).Compiled());
  EXPECT_EQ(Read("plugin.ini"),
            "[Other]\r\nk=v\r\n[Regsort]\r\nPCRENoMatch=unsorted\r\nPolicy=1\r\n");
  EXPECT_EQ(Read("pcretable"),
            "[0]\r\nPattern=(x)\r\nFormat=[$1]\r\nTarget=0\r\n"
            "[1]\r\nPattern=(y)\r\nFormat=$1\r\nTarget=3\r\n");

  // Saving where nothing can be written fails; the confirmed values stay in memory.
  TRegsortRule unsaved;
  unsaved.Table().Add("(z)", "$1", 2);
  EXPECT_FALSE(unsaved.ConfirmSettings(1, "kept"));  // no settings folder yet
  EXPECT_EQ(unsaved.Settings.PCRENoMatch, "kept");
  EXPECT_TRUE(unsaved.Table().Item(0).Compiled());
}

}  // namespace
