// The settings entries through the test host: each callback opens the plug-in's real
// dialog over the host's main window; a user (the driver thread) works it, and OK saves
// and applies the settings while Cancel does not.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "abisession.h"
#include "dialogdriver.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "support/tempdir.h"

using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

// The text after the last "-> " of the last line; for example a last line ending "-> 0" gives "0".
std::string Answer(const std::vector<std::string>& lines) {
  return lines.empty() ? "<nothing>" : lines.back().substr(lines.back().rfind("-> ") + 3);
}

class SettingsAbi : public ::testing::Test {
 protected:
  // The copy is made here, not in SetUp, because each test picks its own DLL. The load lines are
  // not checked; entry_abi_test covers them.
  void Load(const std::string& dll) {
    CopyPluginTo(dll, module.path());
    host.Load(module.path(), dll);
  }
  // The script is UTF-8, so the folder path is converted from code page 932 before it is quoted.
  std::vector<std::string> SettingsFolder() {
    return host.Run("settings-folder \"" + platform::Cp932ToUtf8(settings.path()) + "\"\n");
  }
  std::string Read(const TempDir& where) {
    return platform::ReadWholeFile(where / "plugin.ini").value_or("<none>");
  }

  // module holds the DLL and junkgate's settings file; settings is the folder handed over by
  // SettingsFolder.
  TempDir module, settings;
  AbiSession host;
};

TEST_F(SettingsAbi, JunkgateOkSavesBesideTheDllAndFilters) {
  Load("junkgate.dll");
  {
    // The driver thread works the modal dialog while host.Run below waits in the settings
    // callback; the braces limit it to this one call.
    DialogDriver user([] {
      HWND dialog = WaitForDialog("典型SPAMフィルタ");
      // Inside the lambda this assertion ends only the driver's work, not the test.
      ASSERT_NE(dialog, nullptr);
      // The click turns this switch off: the saved file has DigitCheck=0 while DivideCountCheck
      // stays 1.
      ClickControl(FindControl(dialog, L"BUTTON", "サブジェクトの末尾に4桁以上の数字"));
      ClickControl(FindControl(dialog, L"BUTTON", "OK"));
    });
    EXPECT_THAT(host.Run("settings junkgate.dll\n"), Contains(HasSubstr("-> 0")));
  }
  // No settings folder was given, so junkgate saves beside the DLL.
  EXPECT_EQ(Read(module), "[AntiSPAM]\r\nDivideCountCheck=1\r\nDigitCheck=0\r\n");
  // The filter can be reached only after the descriptor has been asked for.
  host.Run("filter-register\n");
  // The new switch is applied without a reload: trailing digits no longer make spam, while the
  // part count still does.
  EXPECT_EQ(Answer(host.Run("filter subject=\"Holiday 20041231\"\n")), "0");
  EXPECT_EQ(Answer(host.Run("filter subject=\"Holiday [5/3]\"\n")), "1");
}

TEST_F(SettingsAbi, JunkgateCancelChangesNothingAndAFailedSaveIsLogged) {
  Load("junkgate.dll");
  {
    DialogDriver user([] {
      HWND dialog = WaitForDialog("典型SPAMフィルタ");
      ASSERT_NE(dialog, nullptr);
      ClickControl(FindControl(dialog, L"BUTTON", "サブジェクトの末尾に4桁以上の数字"));
      ClickControl(FindControl(dialog, L"BUTTON", "Cancel"));
    });
    host.Run("settings junkgate.dll\n");
  }
  EXPECT_EQ(Read(module), "<none>");
  // Only another section exists, so the held file can be checked afterwards for being left as it
  // was.
  ASSERT_TRUE(platform::WriteWholeFile(module / "plugin.ini", "[Other]\r\nk=v\r\n"));
  std::vector<std::string> lines;
  {
    const HeldOpenFile held(module / "plugin.ini");
    ASSERT_TRUE(held.Held());
    DialogDriver user([] {
      HWND dialog = WaitForDialog("典型SPAMフィルタ");
      ASSERT_NE(dialog, nullptr);
      ClickControl(FindControl(dialog, L"BUTTON", "OK"));
    });
    lines = host.Run("settings junkgate.dll\n");
  }
  EXPECT_THAT(lines, Contains("log: .ini File save fail."));
  EXPECT_EQ(Read(module), "[Other]\r\nk=v\r\n");
}

TEST_F(SettingsAbi, HeadsortOkSavesTheSwitchesAndTheRuleUsesThem) {
  Load("headsort.dll");
  // Given before the dialog, so headsort saves into the settings folder.
  SettingsFolder();
  {
    DialogDriver user([] {
      HWND dialog = WaitForDialog("「サブジェクト」保存ルールの設定");
      ASSERT_NE(dialog, nullptr);
      ClickControl(FindControl(dialog, L"BUTTON", "「yEnc」"));
      ClickControl(FindControl(dialog, L"BUTTON", "OK"));
    });
    host.Run("settings headsort.dll\n");
  }
  // The box starts off, and one click saves it as on.
  EXPECT_THAT(Read(settings), HasSubstr("RemoveyEnc=1\r\n"));
  EXPECT_THAT(host.Run("rule index=0 subject=\"pics yEnc\"\n").back(), HasSubstr("-> 1 \"pics\""));
}

TEST_F(SettingsAbi, RegsortOkSavesTableAndSettingsAndCancelKeepsEditsUnsaved) {
  Load("regsort.dll");
  SettingsFolder();
  // Cancel after adding an entry: the entry is used at once but not saved.
  {
    DialogDriver user([] {
      HWND dialog = WaitForDialog("「PCRE」保存ルールの設定");
      ASSERT_NE(dialog, nullptr);
      // Posted rather than clicked, because the button opens a modal editor; posting returns at
      // once, so this thread can go on to wait for the editor.
      PostMessageW(FindControl(dialog, L"BUTTON", "追加"), BM_CLICK, 0, 0);
      HWND editor = WaitForDialog("正規表現の編集");
      ASSERT_NE(editor, nullptr);
      TypeText(NthEdit(editor, 0), "(pics)");
      TypeText(NthEdit(editor, 1), "[$1]");
      // Chooses the subject as the target; the table later saves it as Target=2.
      ClickControl(FindControl(editor, L"BUTTON", "サブジェクト"));
      ClickControl(FindControl(editor, L"BUTTON", "OK"));
      // The editor must be gone before the main dialog is closed.
      WaitUntilClosed(editor);
      PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    host.Run("settings regsort.dll\n");
  }
  // "holiday pics" gives "[pics]" from the entry that was cancelled, not saved.
  EXPECT_THAT(host.Run("rule index=0 subject=\"holiday pics\"\n").back(),
              HasSubstr("-> 1 \"[pics]\""));
  EXPECT_FALSE(platform::FileExists(settings / "pcretable"));

  // OK with a new no-match text saves both files.
  {
    DialogDriver user([] {
      HWND dialog = WaitForDialog("「PCRE」保存ルールの設定");
      ASSERT_NE(dialog, nullptr);
      TypeText(FindControl(dialog, L"EDIT", "PCRENoMatch"), "misc");
      ClickControl(FindControl(dialog, L"BUTTON", "OK"));
    });
    host.Run("settings regsort.dll\n");
  }
  EXPECT_EQ(Read(settings), "[Regsort]\r\nPolicy=0\r\nPCRENoMatch=misc\r\n");
  EXPECT_EQ(platform::ReadWholeFile(settings / "pcretable").value_or("<none>"),
            "[0]\r\nPattern=(pics)\r\nFormat=[$1]\r\nTarget=2\r\n");
  // "holiday" has no "pics", so the new no-match text is used at once.
  EXPECT_THAT(host.Run("rule index=0 subject=\"holiday\"\n").back(), HasSubstr("-> 1 \"misc\""));
}

}  // namespace
