#include "regsort/rule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/fs.h"
#include "platform/ini.h"
#include "platform/path.h"
#include "support/tempdir.h"

using namespace regsort;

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

// A table of one entry and the settings, in use at once (nothing can be saved yet).
void Use(TRegsortRule& rule, const std::string& pattern, RegsortSettings settings = {}) {
  auto table = std::make_unique<TPCREManager>();
  table->Add(pattern, "$1", TMatchTarget::kSubject);
  EXPECT_FALSE(rule.ConfirmSettings(std::move(table), std::move(settings)));
}

TEST_F(RegsortRule, ResultsAreTrimmedAndFallBackToTheNoMatchText) {
  EXPECT_EQ(rule.RuleText(Article("a", "s")), "PCRENoMatch");
  Use(rule, "(.*)");
  EXPECT_EQ(rule.RuleText(Article("a", " \t\x01 pics \r\n")), "pics");
  EXPECT_EQ(rule.RuleText(Article("a", "   ")), "PCRENoMatch");  // only blanks
  Use(rule, "(.*)", {0, "none"});
  EXPECT_EQ(rule.RuleText(Article("a", "")), "none");
}

TEST_F(RegsortRule, LoadsTableAndSettingsFromTheSettingsFolder) {
  Write("pcretable", kTable, settings);
  Write("plugin.ini", "[Regsort]\r\nPolicy=1\r\nPCRENoMatch=misc\r\n", settings);
  // No trailing delimiter: the paths are still folder + delimiter + file name.
  ASSERT_TRUE(rule.SetSettingsFolder(settings.path(), module.path()));
  auto state = rule.Current();
  EXPECT_EQ(state->SettingsPath, settings / "plugin.ini");
  EXPECT_EQ(state->TablePath, settings / "pcretable");
  ASSERT_EQ(state->Table->Count(), 2);
  EXPECT_TRUE(state->Table->Item(0).Compiled());  // compiled in advance
  EXPECT_TRUE(state->Table->Item(1).Compiled());
  EXPECT_EQ(state->Settings.Policy, 1);
  EXPECT_EQ(rule.RuleText(Article("alt.binaries.pics", "Holiday [3/12]")),
            "alt.binaries.picspart3");
  EXPECT_EQ(rule.RuleText(Article("pics", "Holiday")), "misc");

  // The same folder again reloads: the table holds the file's entries once.
  ASSERT_TRUE(rule.SetSettingsFolder(settings.path() + platform::PathDelim, module.path()));
  EXPECT_EQ(rule.Current()->Table->Count(), 2);
  EXPECT_EQ(state->Table->Count(), 2);  // what a running call holds is left as it was
}

TEST_F(RegsortRule, NothingLoadsWithoutASettingsFile) {
  Write("pcretable", kTable, settings);
  ASSERT_TRUE(rule.SetSettingsFolder(settings.path(), module.path()));
  EXPECT_EQ(rule.Current()->Table->Count(), 0);
  EXPECT_EQ(rule.RuleText(Article("alt.binaries.pics", "x [1/2]")), "PCRENoMatch");
}

TEST_F(RegsortRule, OldSectionMovesFromTheModuleFolderAndIsRead) {
  Write("plugin.ini", "[Regsort]\r\nPolicy=7\r\n[Other]\r\nk=v\r\n", module);
  ASSERT_TRUE(rule.SetSettingsFolder(settings.path(), module.path()));
  EXPECT_EQ(rule.Current()->Settings.Policy, 7);
  EXPECT_EQ(rule.Current()->Settings.PCRENoMatch, "PCRENoMatch");  // a missing key keeps the text
  EXPECT_EQ(platform::ReadWholeFile(module / "plugin.ini").value(), "[Other]\r\nk=v\r\n");
  EXPECT_EQ(Read("plugin.ini"), "[Regsort]\r\nPolicy=7\r\n");
}

TEST_F(RegsortRule, UnreadableTableKeepsWhatWasLoaded) {
  Write("plugin.ini", "[Regsort]\r\nPolicy=x\r\n", settings);
  Write("pcretable", kTable, settings);
  ASSERT_TRUE(rule.SetSettingsFolder(settings.path(), ""));
  EXPECT_EQ(rule.Current()->Settings.Policy, 0);  // not a number
  TempDir other;
  Write("plugin.ini", "[Regsort]\r\nPolicy=1\r\n", other);
  ASSERT_TRUE(platform::CreateDir(other / "pcretable"));  // exists, cannot be read
  EXPECT_FALSE(rule.SetSettingsFolder(other.path(), ""));
  EXPECT_EQ(rule.Current()->Table->Count(), 2);
  EXPECT_EQ(rule.Current()->Settings.Policy, 0);  // loading stopped before the settings
  EXPECT_TRUE(rule.SetSettingsFolder("", ""));    // no folder: nothing changes
  EXPECT_EQ(rule.Current()->TablePath, other / "pcretable");
}

TEST_F(RegsortRule, ConfirmedSettingsAreSavedAndCompiled) {
  Write("plugin.ini", "[Other]\r\nk=v\r\n[Regsort]\r\nPCRENoMatch=old\r\n", settings);
  Write("pcretable", "[0]\r\nPattern=gone\r\n[9]\r\nPattern=gone\r\n", settings);
  ASSERT_TRUE(rule.SetSettingsFolder(settings.path(), module.path()));
  const auto before = rule.Current();
  auto edited = before->Table->Clone();
  edited->Delete(1);
  edited->Item(0).Assign("(x)", "[$1]");
  edited->Add("(y)", "$1", 3);
  ASSERT_TRUE(rule.ConfirmSettings(std::move(edited), {1, "unsorted"}));
  const auto after = rule.Current();
  EXPECT_TRUE(after->Table->Item(0).Compiled());
  EXPECT_TRUE(after->Table->Item(1).Compiled());
  EXPECT_EQ(before->Table->Item(0).GetPattern(), "gone");  // the dialog edited a copy
  EXPECT_EQ(Read("plugin.ini"),
            "[Other]\r\nk=v\r\n[Regsort]\r\nPCRENoMatch=unsorted\r\nPolicy=1\r\n");
  EXPECT_EQ(Read("pcretable"),
            "[0]\r\nPattern=(x)\r\nFormat=[$1]\r\nTarget=0\r\n"
            "[1]\r\nPattern=(y)\r\nFormat=$1\r\nTarget=3\r\n");

  // Saving where nothing can be written fails; the confirmed values stay in memory.
  TRegsortRule unsaved;
  auto table = std::make_unique<TPCREManager>();
  table->Add("(z)", "$1", 2);
  EXPECT_FALSE(unsaved.ConfirmSettings(std::move(table), {1, "kept"}));  // no folder yet
  EXPECT_EQ(unsaved.Current()->Settings.PCRENoMatch, "kept");
  EXPECT_TRUE(unsaved.Current()->Table->Item(0).Compiled());
}

}  // namespace

// The host matches on its own threads while a settings folder reloads the table and a
// confirmed dialog replaces it: every call sees one whole table, old or new, and nothing
// a running call uses is freed under it (ThreadSanitizer and AddressSanitizer watch).
TEST_F(RegsortRule, HostThreadsMatchWhileTheTableIsReloadedAndReplaced) {
  Write("pcretable", "[0]\r\nPattern=(pics)\r\nFormat=a-$1\r\nTarget=2\r\n", settings);
  Write("plugin.ini", "[Regsort]\r\nPolicy=0\r\n", settings);
  ASSERT_TRUE(rule.SetSettingsFolder(settings.path(), module.path()));

  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  auto host_thread = [&] {
    const TMatchTarget article = Article("x", "holiday pics");
    do {
      const std::string text = rule.RuleText(article);
      if (text != "a-pics" && text != "b-pics") ++wrong;
    } while (!done);
  };
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i) readers.emplace_back(host_thread);
  for (int round = 0; round < 40; ++round) {
    auto table = rule.Current()->Table->Clone();
    table->Item(0).Assign("(pics)", round % 2 ? "a-$1" : "b-$1");
    EXPECT_TRUE(rule.ConfirmSettings(std::move(table), rule.Current()->Settings));
    EXPECT_TRUE(rule.SetSettingsFolder(settings.path(), module.path()));
  }
  done = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(wrong, 0);
}
