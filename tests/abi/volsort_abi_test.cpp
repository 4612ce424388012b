// volsort.dll through the test host, with Query 0x8100 answered from a rule table: its
// registrations, the file-type answers, and saved PAR files re-filed (or left alone) on
// disk, with the host's log. The rule's own cases are in tests/volsort; here each is
// reached through the host's records and paths.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../volsort/parfixtures.h"
#include "abisession.h"
#include "dialogdriver.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"
#include "support/tempdir.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string kDll = "volsort.dll";

class VolsortAbi : public ::testing::Test {
 protected:
  void SetUp() override { CopyPluginTo(kDll, module.path()); }
  std::vector<std::string> Load() { return host.Load(module.path(), kDll); }
  // Loads the plug-in with a settings folder whose plugin.ini holds these lines.
  void LoadWithSettings(const std::string& volsort_lines) {
    ASSERT_TRUE(platform::WriteWholeFile(settings / "plugin.ini", "[Volsort]\r\n" + volsort_lines));
    host.Run("settings-folder \"" + platform::Cp932ToUtf8(settings.path()) + "\"\n");
    Load();
  }
  void Rule(const std::string& pattern, const std::string& folder) {
    host.Run("rule-folder pattern=\"" + pattern + "\" folder=\"" + folder + "\"\n");
  }
  // A fixture saved under the download folder (relative path with '\').
  std::string Place(const std::string& fixture, const std::string& relative) {
    const std::string path = downloads / relative;
    EXPECT_TRUE(platform::ForceDirectories(platform::ExtractFilePath(path)));
    const auto bytes = platform::ReadWholeFile(ParFixture(fixture));
    EXPECT_TRUE(bytes.has_value()) << fixture;
    EXPECT_TRUE(platform::WriteWholeFile(path, bytes.value_or("")));
    return path;
  }
  std::vector<std::string> Saved(const std::string& name, const std::string& path) {
    return host.Run("file-saved name=\"" + name + "\" size=1000 crc=1234ABCD path=\"" +
                    platform::Cp932ToUtf8(path) + "\"\n");
  }
  std::string MoveLine(const std::string& relative) {
    return "log: PARファイルを移動:" + platform::Cp932ToUtf8(downloads / relative);
  }
  bool Exists(const std::string& relative) { return platform::FileExists(downloads / relative); }
  bool Folder(const std::string& relative) {
    return platform::DirectoryExists(downloads / relative);
  }

  TempDir module, settings, downloads;
  AbiSession host;
};

TEST_F(VolsortAbi, RegistersAndWithdrawsInItsOrder) {
  EXPECT_THAT(Load(), ElementsAre("register volsort.dll event=256 index=0 flag=1",
                                  "register volsort.dll event=512 index=0 flag=1",
                                  "register volsort.dll event=1025 index=0 flag=0",
                                  "register-settings volsort.dll name=\"PARファイル分類支援\" "
                                  "description=\"PARファイルの分類支援プラグイン\" size=20 kind=18 "
                                  "callback=set",
                                  "log: volsort Copyright (C) 2026 Qorv companion suite developers",
                                  "load volsort.dll: QorvPlugin_Initialize -> 1"));
  EXPECT_THAT(
      host.Run("unload\n"),
      ElementsAre("unregister volsort.dll event=1025 index=0",
                  "unregister volsort.dll event=256 index=0",
                  "unregister volsort.dll event=512 index=0", "unregister-settings volsort.dll",
                  "unload volsort.dll: QorvPlugin_Uninitialize -> 1"));
}

TEST_F(VolsortAbi, FileTypeAnswersForParFiles) {
  Load();
  EXPECT_THAT(
      host.Run("file-type name=x.PAR2\nfile-type name=x.p01\nfile-type name=x.par "
               "capacity=6\n"),
      ElementsAre("file-type volsort.dll index=0 \"x.PAR2\" -> 1 \"Parity Recovery Volumes\"",
                  "file-type volsort.dll index=0 \"x.p01\" -> 0 \"\"",
                  "file-type volsort.dll index=0 \"x.par\" -> 1 \"Parity\""));
  // Switched off, and with a description of the user's, from the settings folder.
  LoadWithSettings("EnableFileType=0\r\n");
  EXPECT_THAT(host.Run("file-type name=x.par2\n"),
              ElementsAre("file-type volsort.dll index=0 \"x.par2\" -> 0 \"\""));
}

TEST_F(VolsortAbi, AnUnreadableSettingsFileIsLoggedAndTheDefaultsStay) {
  const std::string ini = settings / "plugin.ini";
  ASSERT_TRUE(platform::WriteWholeFile(ini, "[Volsort]\r\nEnableFileType=0\r\n"));
  std::vector<std::string> lines;
  {
    const HeldOpenFile held(ini);
    ASSERT_TRUE(held.Held());
    host.Run("settings-folder \"" + platform::Cp932ToUtf8(settings.path()) + "\"\n");
    lines = Load();
  }
  EXPECT_THAT(lines, Contains("log: .ini File load fail."));
  EXPECT_THAT(
      host.Run("file-type name=x.par2\n"),
      ElementsAre("file-type volsort.dll index=0 \"x.par2\" -> 1 \"Parity Recovery Volumes\""));
}

// Misc -> Anime: D:\dl\Misc\Show\Show.par2 goes to D:\dl\Anime\Show\Show.par2; Misc\Show
// and then Misc are removed, being empty; dl holds something else and stays.
TEST_F(VolsortAbi, ReplaysTheExample) {
  LoadWithSettings("EnableFileMove=1\r\n");
  Rule("Show.par2", "Misc");
  Rule("Show *.avi", "Anime");
  const std::string saved = Place("real/Show.par2", "dl\\Misc\\Show\\Show.par2");
  Place("par2-two.par2", "dl\\other.par2");
  const auto lines = Saved("Show.par2", saved);
  EXPECT_THAT(lines, Contains("query 0x8100 \"Show.par2\" -> 0 \"Misc\""));
  EXPECT_THAT(lines, Contains("query 0x8100 \"Show 01.avi\" -> 0 \"Anime\""));
  EXPECT_THAT(lines, Contains("query 0x8100 \"Show 02.avi\" -> 0 \"Anime\""));
  EXPECT_THAT(lines, Contains(MoveLine("dl\\Anime\\Show\\Show.par2")));
  EXPECT_EQ(lines.back(), "file-saved volsort.dll index=0 \"Show.par2\" -> 1");
  EXPECT_TRUE(Exists("dl\\Anime\\Show\\Show.par2"));
  EXPECT_FALSE(Folder("dl\\Misc"));
  EXPECT_TRUE(Exists("dl\\other.par2"));
}

TEST_F(VolsortAbi, MoveDisabledAsksNothingAndMovesNothing) {
  Load();
  Rule("Show.par2", "Misc");
  Rule("Show *.avi", "Anime");
  const std::string saved = Place("real/Show.par2", "dl\\Misc\\Show\\Show.par2");
  EXPECT_THAT(Saved("Show.par2", saved),
              ElementsAre("file-saved volsort.dll index=0 \"Show.par2\" -> 1"));
  EXPECT_TRUE(platform::FileExists(saved));
}

TEST_F(VolsortAbi, UnclassifiedNamesAndForeignFilesStay) {
  LoadWithSettings("EnableFileMove=1\r\n");
  Rule("*.par2", "Misc");
  const std::string saved = Place("real/Show.vol0+1.par2", "dl\\Misc\\Show\\Show.vol0+1.par2");
  const auto lines = Saved("Show.vol0+1.par2", saved);
  EXPECT_THAT(lines, Contains("query 0x8100 \"Show 01.avi\" -> 1"));
  EXPECT_THAT(lines, Not(Contains(HasSubstr("log:"))));
  EXPECT_TRUE(platform::FileExists(saved));
  // Not a PAR file, whatever its name: only its own category is asked for.
  Rule("*", "Anime");
  const std::string foreign = Place("real/manifest.txt", "dl\\Misc\\Show\\notes.par2");
  EXPECT_THAT(Saved("notes.par2", foreign),
              ElementsAre("query 0x8100 \"notes.par2\" -> 0 \"Misc\"",
                          "file-saved volsort.dll index=0 \"notes.par2\" -> 1"));
  EXPECT_TRUE(platform::FileExists(foreign));
}

// One file each in two categories: the sort puts the one classified second on top.
TEST_F(VolsortAbi, EqualCountsGoToTheCategoryClassifiedSecond) {
  LoadWithSettings("EnableFileMove=1\r\n");
  Rule("Show.par2", "Misc");
  Rule("Show 01.avi", "Anime");
  Rule("Show 02.avi", "Drama");
  const std::string saved = Place("par2-two.par2", "dl\\Misc\\Show\\Show.par2");
  EXPECT_THAT(Saved("Show.par2", saved), Contains(MoveLine("dl\\Drama\\Show\\Show.par2")));
  EXPECT_TRUE(Exists("dl\\Drama\\Show\\Show.par2"));
}

// The saved path lacks "\Misc\": only the series step changes it (real names with blanks).
TEST_F(VolsortAbi, NoOwnFolderInThePathLeavesTheSeriesStep) {
  LoadWithSettings("EnableFileMove=1\r\n");
  Rule("Mixed.par2", "Misc");
  Rule("My Show*", "Anime");
  const std::string saved = Place("real/Mixed.par2", "dl\\Other\\Mixed\\Mixed.par2");
  EXPECT_THAT(Saved("Mixed.par2", saved), Contains(MoveLine("dl\\Other\\My Show\\Mixed.par2")));
  EXPECT_TRUE(Exists("dl\\Other\\My Show\\Mixed.par2"));
  EXPECT_FALSE(Folder("dl\\Other\\Mixed"));
}

TEST_F(VolsortAbi, RenameOntoAnExistingFileFailsSilently) {
  LoadWithSettings("EnableFileMove=1\r\nEnableShowLog=1\r\n");
  Rule("Show.par2", "Misc");
  Rule("Show *.avi", "Anime");
  const std::string saved = Place("real/Show.par2", "dl\\Misc\\Show\\Show.par2");
  ASSERT_TRUE(platform::ForceDirectories(downloads / "dl\\Anime\\Show"));
  ASSERT_TRUE(platform::WriteWholeFile(downloads / "dl\\Anime\\Show\\Show.par2", "theirs"));
  EXPECT_THAT(Saved("Show.par2", saved), Not(Contains(HasSubstr("log:"))));
  EXPECT_TRUE(platform::FileExists(saved));
  EXPECT_EQ(platform::ReadWholeFile(downloads / "dl\\Anime\\Show\\Show.par2"), "theirs");
}

// Names from the PAR file whose series would climb out of the category's folder: the file
// goes into the category's folder and no further.
TEST_F(VolsortAbi, NamesFromTheParFileNeverLeadItOutOfTheChosenFolder) {
  LoadWithSettings("EnableFileMove=1\r\n");
  Rule("Show.par2", "Misc");
  Rule("*.avi", "Anime");
  const std::string saved = Place("par1-backslash.par", "dl\\Misc\\Show\\Show.par2");
  EXPECT_THAT(Saved("Show.par2", saved), Contains(MoveLine("dl\\Anime\\Show\\Show.par2")));
  EXPECT_TRUE(Exists("dl\\Anime\\Show\\Show.par2"));
  EXPECT_FALSE(Exists("evil\\Show.par2"));
  EXPECT_FALSE(Exists("dl\\evil\\Show.par2"));
}

// The settings dialog from the host's settings entry, worked by a user on a thread of its
// own: OK saves the four keys and the answers follow them; an empty description leaves OK
// disabled; Cancel changes nothing.
TEST_F(VolsortAbi, SettingsDialogSavesTheFourKeys) {
  LoadWithSettings("");
  {
    DialogDriver user([] {
      HWND dialog = WaitForDialog("PARファイル分類支援の設定");
      ASSERT_NE(dialog, nullptr);
      HWND ok = FindControl(dialog, L"BUTTON", "OK");
      HWND edit = FindControl(dialog, L"EDIT", "Parity Recovery Volumes");
      TypeText(edit, "");
      EXPECT_FALSE(IsWindowEnabled(ok));
      TypeText(edit, "PAR files");
      EXPECT_TRUE(IsWindowEnabled(ok));
      ClickControl(FindControl(dialog, L"BUTTON", "格納されたファイル名で再分類"));
      ClickControl(FindControl(dialog, L"BUTTON", "再分類時にメッセージを表示"));
      ClickControl(ok);
    });
    EXPECT_THAT(host.Run("settings volsort.dll\n"), Contains(HasSubstr("-> 0")));
  }
  EXPECT_EQ(platform::ReadWholeFile(settings / "plugin.ini").value_or("<none>"),
            "[Volsort]\r\nEnableFileType=1\r\nEnableFileMove=1\r\nEnableShowLog=0\r\n"
            "FileDesc=PAR files\r\n");
  EXPECT_THAT(host.Run("file-type name=x.par2\n"),
              ElementsAre("file-type volsort.dll index=0 \"x.par2\" -> 1 \"PAR files\""));
  {
    DialogDriver user([] {
      HWND dialog = WaitForDialog("PARファイル分類支援の設定");
      ASSERT_NE(dialog, nullptr);
      ClickControl(FindControl(dialog, L"BUTTON", "ファイル種別を指定する(保存ルール用)"));
      ClickControl(FindControl(dialog, L"BUTTON", "Cancel"));
    });
    host.Run("settings volsort.dll\n");
  }
  EXPECT_THAT(host.Run("file-type name=x.par2\n"),
              ElementsAre("file-type volsort.dll index=0 \"x.par2\" -> 1 \"PAR files\""));
}

}  // namespace
