// dupvault.dll through the test host on the road of one downloaded file: settings folder,
// host ready, download start, file checks, saves, filter calls, download end and expiry
// in each timing, unload; the log lines, answers and rows of the databases. The engine's
// own cases are in tests/dupvault; registration is in entry_abi_test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <optional>

#include <chrono>
#include <thread>

#include "abisession.h"
#include "dupvault/fixture.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"
#include "support/tempdir.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

using namespace std::literals;

namespace {

const std::string kDll = "dupvault.dll";
const std::string kAllOn =
    "[DUPVAULT]\r\nEnableCRCCheck=1\r\nAutoRecordCRC=1\r\nShowHitFileToLog=1\r\n";

class DupvaultAbi : public ::testing::Test {
 protected:
  void SetUp() override { CopyPluginTo(kDll, module.path()); }
  void WriteIni(const std::string& utf8) {
    ASSERT_TRUE(platform::WriteWholeFile(settings / "plugin.ini", platform::Utf8ToCp932(utf8)));
  }
  std::vector<std::string> Run(const std::string& script) { return host.Run(script); }
  std::vector<std::string> Load() { return host.Load(module.path(), kDll); }
  std::vector<std::string> Folder() {
    return Run("settings-folder \"" + platform::Cp932ToUtf8(settings.path()) + "\"\n");
  }
  // Loaded, the folder named, the databases made and the filter asked for, as a host
  // starts, with these settings.
  void Start(const std::string& ini) {
    WriteIni(ini);
    Load();
    Folder();
    Run("host-ready\nfilter-register\n");
  }
  std::string Db(const std::string& name) const { return settings / name; }
  std::vector<std::string> FileNames() {
    std::vector<std::string> names;
    for (const DownloadRow& r : DownloadRows(Db("download.db"))) names.push_back(r.filename);
    return names;
  }
  // n expired rows (CRC 4,000,000,001 on) and one of exactly the retention's age.
  void InsertExpired(int n) {
    std::vector<DownloadRow> rows;
    for (int i = 1; i <= n; ++i)
      rows.push_back({today - 8, "C:\\dl\\e", "e" + std::to_string(i), "", 4000000000u + i, 1});
    rows.push_back({today - 7, "C:\\dl\\week.avi", "week.avi", ".avi", 0x55555555, 5000});
    InsertDownloadRows(Db("download.db"), rows);
  }
  // Runs a command until its last line is the one wanted (a thread of the plug-in brings
  // it about); the last line it got.
  std::string RunUntil(const std::string& command, const std::string& wanted) {
    std::string last;
    for (int i = 0; i < 200; ++i) {
      const auto lines = Run(command);
      last = lines.empty() ? "" : lines.back();
      if (last == wanted) break;
      std::this_thread::sleep_for(25ms);
    }
    return last;
  }

  const int32_t today = platform::Today();
  TempDir module, settings;
  AbiSession host;
};

TEST_F(DupvaultAbi, RoadOfOneDownloadedFile) {
  WriteIni(kAllOn);
  Load();
  EXPECT_THAT(Folder(), ElementsAre("settings-folder dupvault.dll index=0 -> 1"));
  EXPECT_THAT(Run("host-ready\n"), ElementsAre("log: 重複ファイルデータベースを作成しました.",
                                               "host-ready dupvault.dll index=0 -> 1"));
  // A collection the user owns, and what earlier runs recorded: one converted row without
  // a size, one just expired, one of exactly the retention's age.
  AddStaticCollection(Db("static.db"), "Owned", {{"owned.avi", 0x11111111, 1000}});
  InsertDownloadRows(Db("download.db"),
                     {{today - 3, "C:\\dl\\seen.rar", "seen.rar", ".rar", 0x22222222, 2000},
                      {today - 100, "C:\\old\\conv.rar", "conv.rar", ".rar", 0x33333333, 0},
                      {today - 8, "C:\\dl\\stale.avi", "stale.avi", ".avi", 0x44444444, 4000},
                      {today - 7, "C:\\dl\\week.avi", "week.avi", ".avi", 0x55555555, 5000}});
  EXPECT_THAT(Run("download-start\n"), ElementsAre("download-start dupvault.dll index=0 -> 1"));

  struct Check {
    const char* command;
    std::vector<std::string> lines;
  } checks[] = {
      {"file-check name=new.rar size=10 crc=99999999",
       {"file-check dupvault.dll index=0 \"new.rar\" -> 1"}},
      {"file-check name=a.avi size=1000 crc=11111111",
       {"log: 重複ファイル検出: [CRC32: 11111111] a.avi => owned.avi",
        "file-check dupvault.dll index=0 \"a.avi\" -> 0"}},
      {"file-check name=b.rar size=2000 crc=22222222",
       {"log: 重複ファイル検出: [CRC32: 22222222] b.rar => seen.rar",
        "file-check dupvault.dll index=0 \"b.rar\" -> 0"}},
      {"file-check name=c.rar size=3000 crc=33333333",
       {"log: 重複ファイル検出: [CRC32: 33333333] c.rar => conv.rar",
        "file-check dupvault.dll index=0 \"c.rar\" -> 0"}},
      {"file-check name=d.rar size=2000 crc=22222222 value=65",
       {"file-check dupvault.dll index=0 \"d.rar\" -> 1"}},
  };
  for (const Check& c : checks)
    EXPECT_THAT(Run(std::string(c.command) + "\n"), ElementsAreArray(c.lines)) << c.command;

  // The save flushes the refreshes queued by the checks with its own row.
  EXPECT_THAT(Run("file-saved name=\"表示ソフト.rar\" size=3000000000 crc=ABCDEF01 "
                  "path=\"C:\\dl\\表示ソフト.rar\"\n"),
              ElementsAre("file-saved dupvault.dll index=0 \"表示ソフト.rar\" -> 0"));
  const std::string so = platform::Utf8ToCp932(u8"表示ソフト.rar");
  EXPECT_THAT(
      DownloadRows(Db("download.db")),
      ElementsAre(
          DownloadRow{today, "C:\\dl\\seen.rar", "seen.rar", ".rar", 0x22222222, 2000},
          DownloadRow{today, "C:\\old\\conv.rar", "conv.rar", ".rar", 0x33333333, 3000},
          DownloadRow{today - 8, "C:\\dl\\stale.avi", "stale.avi", ".avi", 0x44444444, 4000},
          DownloadRow{today - 7, "C:\\dl\\week.avi", "week.avi", ".avi", 0x55555555, 5000},
          DownloadRow{today, "C:\\dl\\" + so, so, ".rar", 0xABCDEF01, 3000000000u}));

  EXPECT_THAT(Run("filter-register\n"),
              ElementsAre("filter-register dupvault.dll index=0 -> 1 name=\"重複ファイル名検出\" "
                          "kind=769 field16=0 flag=1 filter=set settings=set"));
  // The extension list is read in the background after the download start, from what
  // download.db held then (.rar and .avi).
  const std::string seen = "filter dupvault.dll index=0 \"[1/9] \"seen.rar\" yEnc (1/3)\" -> 1";
  EXPECT_EQ(RunUntil("filter subject=\"hex:[1/9] \\x22seen.rar\\x22 yEnc (1/3)\"\n", seen), seen);
  EXPECT_THAT(Run("filter subject=\"hex:\\x22表示ソフト.rar\\x22 (1/2)\"\n"),
              ElementsAre(HasSubstr("-> 1")));
  EXPECT_THAT(Run("filter subject=\"Seen.rar\"\n"), ElementsAre(HasSubstr("-> 0")));
  EXPECT_THAT(Run("filter subject=\"owned.avi\"\n"), ElementsAre(HasSubstr("-> 1")));
  EXPECT_THAT(Run("filter null\n"), ElementsAre(HasSubstr("-> 0")));

  EXPECT_THAT(Run("download-end\n"),
              ElementsAre("log: [DUPVAULT]期限切れのファイル情報を削除しています.",
                          "log: [DUPVAULT]期限切れのファイル情報を削除しました.",
                          "download-end dupvault.dll index=0 -> 1"));
  EXPECT_THAT(FileNames(), ElementsAre("seen.rar", "conv.rar", "week.avi", so));
  const auto unloaded = Run("unload\n");
  EXPECT_THAT(unloaded, Contains("unload dupvault.dll: QorvPlugin_Uninitialize -> 1"));
  EXPECT_THAT(unloaded, Not(Contains(HasSubstr("warning:"))));
}

TEST_F(DupvaultAbi, ExpiryOnTheExpireEventOrOnlyByHand) {
  for (int timing : {1, 3}) {
    TempDir folder;
    AbiSession session;
    CopyPluginTo(kDll, folder.path());
    ASSERT_TRUE(platform::WriteWholeFile(
        folder / "plugin.ini", kAllOn + "ExpireTiming=" + std::to_string(timing) + "\r\n"));
    session.Load(folder.path(), kDll);
    session.Run("settings-folder \"" + platform::Cp932ToUtf8(folder.path()) + "\"\nhost-ready\n");
    InsertDownloadRows(folder / "download.db",
                       {{today - 8, "p", "stale", "", 1, 1}, {today - 7, "p", "week", "", 2, 2}});
    EXPECT_THAT(session.Run("download-start\ndownload-end\n"),
                ElementsAre("download-start dupvault.dll index=0 -> 1",
                            "download-end dupvault.dll index=0 -> 1"))
        << timing;
    const auto expired = session.Run("expire\n");
    if (timing == 1) {
      EXPECT_THAT(expired, ElementsAre("log: [DUPVAULT]期限切れのファイル情報を削除しています.",
                                       "log: [DUPVAULT]期限切れのファイル情報を削除しました.",
                                       "expire dupvault.dll index=0 -> 1"));
      EXPECT_EQ(DownloadRows(folder / "download.db").size(), 1u);
    } else {
      EXPECT_THAT(expired, ElementsAre("expire dupvault.dll index=0 -> 1"));
      EXPECT_EQ(DownloadRows(folder / "download.db").size(), 2u);
    }
  }
}

TEST_F(DupvaultAbi, BackgroundExpiryWhileDownloadingAndAfter) {
  Start(kAllOn + "ExpireTiming=2\r\n");
  InsertExpired(7);
  EXPECT_THAT(Run("download-start\n"),
              ElementsAre("log: [DUPVAULT]期限切れのファイル情報を確認しています.",
                          "log: [DUPVAULT]期限切れのファイル情報削除を開始します.",
                          "download-start dupvault.dll index=0 -> 1"));
  // Each recorded download takes five expired records with it.
  Run("file-saved name=n.rar size=5 crc=77777777 path=C:\\dl\\n.rar\n");
  EXPECT_THAT(FileNames(), ElementsAre("e6", "e7", "week.avi", "n.rar"));
  EXPECT_THAT(Run("download-end\n"), ElementsAre("download-end dupvault.dll index=0 -> 1"));
  // The thread takes the rest a second later and ends.
  const auto lines = Run("wait ms=2500\n");
  EXPECT_THAT(lines, ElementsAre("log: [DUPVAULT]期限切れのファイル情報削除を完了しました."));
  EXPECT_THAT(FileNames(), ElementsAre("week.avi", "n.rar"));
  EXPECT_THAT(Run("unload\n"), Not(Contains(HasSubstr("warning:"))));
}

// The background thread must not outlive the library: unload stops it while it has a
// long queue ahead of it, and nothing runs in the unloaded code afterwards.
TEST_F(DupvaultAbi, UnloadStopsTheBackgroundExpiry) {
  Start(kAllOn + "ExpireTiming=2\r\n");
  InsertExpired(40);
  Run("download-start\ndownload-end\nwait ms=1200\n");
  const auto unloaded = Run("unload\n");
  EXPECT_THAT(unloaded, Contains("unload dupvault.dll: QorvPlugin_Uninitialize -> 1"));
  EXPECT_THAT(unloaded, Not(Contains(HasSubstr("warning:"))));
  EXPECT_THAT(Run("wait ms=1500\n"), ElementsAre());
  EXPECT_EQ(DownloadRows(Db("download.db")).size(), 36u);  // 40 - 5 + the week-old row
}

// kessel or another program may hold download.db: a recording waits for the next flush,
// and the last one is at unload.
TEST_F(DupvaultAbi, RecordingsWaitForAHeldDatabase) {
  Start(kAllOn);
  {
    // The status monitor's counting threads read the file for a moment after the start.
    std::optional<HeldOpenFile> held;
    for (int i = 0; i < 500; ++i) {
      held.emplace(Db("download.db"));
      if (held->Held()) break;
      Sleep(20);
    }
    ASSERT_TRUE(held->Held());
    EXPECT_THAT(Run("file-saved name=a.rar size=1 crc=1 path=C:\\a.rar\n"),
                ElementsAre("file-saved dupvault.dll index=0 \"a.rar\" -> 0"));
    EXPECT_THAT(Run("file-saved name=b.rar size=2 crc=2 path=C:\\b.rar\n"),
                ElementsAre("file-saved dupvault.dll index=0 \"b.rar\" -> 0"));
  }
  EXPECT_THAT(FileNames(), ElementsAre());
  EXPECT_THAT(Run("unload\n"), Not(Contains(HasSubstr("warning:"))));
  EXPECT_THAT(FileNames(), ElementsAre("a.rar", "b.rar"));
}

// A settings file that cannot be read is said so in the log and left as it is.
TEST_F(DupvaultAbi, UnreadableSettingsAreLogged) {
  WriteIni("[Regsort]\r\nPolicy=1\r\n[DUPVAULT]\r\nExpireOnEvent=1\r\n");
  Load();
  {
    HeldOpenFile held(settings / "plugin.ini");
    EXPECT_THAT(Folder(), ElementsAre("log: .ini File load fail.",
                                      "settings-folder dupvault.dll index=0 -> 1"));
  }
  EXPECT_EQ(platform::ReadWholeFile(settings / "plugin.ini"),
            "[Regsort]\r\nPolicy=1\r\n[DUPVAULT]\r\nExpireOnEvent=1\r\n");
}

// Windows made on this thread while a hook is set: their captions.
std::vector<std::string> g_created;
LRESULT CALLBACK NoteCreatedWindows(int code, WPARAM w, LPARAM l) {
  if (code == HCBT_CREATEWND) {
    const auto* create = reinterpret_cast<CBT_CREATEWNDW*>(l)->lpcs;
    if (create->lpszName && !IS_INTRESOURCE(create->lpszName))
      g_created.push_back(platform::Cp932ToUtf8(
          platform::Utf16ToCp932(reinterpret_cast<const char16_t*>(create->lpszName))));
  }
  return CallNextHookEx(nullptr, code, w, l);
}

TEST_F(DupvaultAbi, OldDatabasesBesideTheDllMovedAndConverted) {
  const std::string old_folder =
      platform::IncludeTrailingPathDelimiter(module.path()) + "old" + platform::PathDelim;
  MakeOldDownloadDB(module / "dlfile.db", 250, old_folder);
  AddStaticCollection(module / "static.db", "O'Brien", {{"a'b.rar", 0xFFFFFFFF, 10}});
  ASSERT_TRUE(
      platform::WriteWholeFile(module / "plugin.ini", "[DUPVAULT]\r\nEnableCRCCheck=1\r\n"));
  Load();
  EXPECT_THAT(Folder(), ElementsAre("log: 旧バージョンのダウンロードファイルDBを移動しました",
                                    "log: 旧バージョンの固定DBを移動しました",
                                    "settings-folder dupvault.dll index=0 -> 1"));
  EXPECT_FALSE(platform::FileExists(module / "dlfile.db"));
  EXPECT_FALSE(platform::FileExists(module / "static.db"));
  // The old section moved with them.
  EXPECT_EQ(platform::ReadWholeFile(settings / "plugin.ini"), "[DUPVAULT]\r\nEnableCRCCheck=1\r\n");

  g_created.clear();
  HHOOK hook = SetWindowsHookExW(WH_CBT, NoteCreatedWindows, nullptr, GetCurrentThreadId());
  const auto lines = Run("host-ready\n");
  UnhookWindowsHookEx(hook);
  EXPECT_THAT(lines, ElementsAre("log: 重複ファイルデータベースを作成しました.",
                                 "log: 旧型のデータベースを変換しています.",
                                 "host-ready dupvault.dll index=0 -> 1"));
  EXPECT_THAT(g_created, Contains("重複ファイルデータベース"));
  const auto rows = DownloadRows(Db("download.db"));
  ASSERT_EQ(rows.size(), 250u);
  EXPECT_EQ(rows[249],
            (DownloadRow{40250, old_folder + "file250.r5", "file250.r5", ".r5", 4000000250u, 0}));
  EXPECT_FALSE(platform::FileExists(Db("dlfile.db")));
  // Converted rows have no size: any size of the same CRC is a duplicate.
  EXPECT_THAT(Run("file-check name=x size=77 crc=EE6B2801\n"), ElementsAre(HasSubstr("-> 0")));
  AddStaticCollection(Db("static.db"), "more", {});
  EXPECT_THAT(Run("filter-register\nunload\n"), Not(Contains(HasSubstr("warning:"))));
}

// The texts of the edit boxes inside a window, depth first in the order they were made.
// (Walked by hand: without a display the host's main window is a message-only window,
// whose children EnumChildWindows does not visit.)
void AddBoxTexts(HWND parent, std::vector<std::string>& texts) {
  for (HWND child = FindWindowExW(parent, nullptr, nullptr, nullptr); child != nullptr;
       child = FindWindowExW(parent, child, nullptr, nullptr)) {
    wchar_t cls[16];
    GetClassNameW(child, cls, 16);
    if (lstrcmpiW(cls, L"Edit") == 0) {
      wchar_t text[64];
      const int n = GetWindowTextW(child, text, 64);
      texts.push_back(platform::Utf16ToCp932(std::u16string(reinterpret_cast<char16_t*>(text), n)));
    }
    AddBoxTexts(child, texts);
  }
}

std::vector<std::string> BoxTexts(HWND window) {
  std::vector<std::string> texts;
  AddBoxTexts(window, texts);
  return texts;
}

TEST_F(DupvaultAbi, StatusMonitorShowsTheFourCounters) {
  Start(kAllOn);
  AddStaticCollection(Db("static.db"), "c", {{"s1", 0x11, 1}, {"s2", 0x12, 2}});
  InsertDownloadRows(Db("download.db"), {{today, "p", "d1", "", 0x21, 1},
                                         {today, "p", "d2", "", 0x22, 2},
                                         {today, "p", "d3", "", 0x23, 3}});
  EXPECT_THAT(Run("status-monitor\n"),
              Contains("status-monitor dupvault.dll index=0 -> 1 \"重複ファイル検出\""));
  const HWND main = host.host().MainWindow();
  EXPECT_THAT(BoxTexts(main), ElementsAre("", "", "", ""));
  // The first refresh starts the counts; a later one shows what they found.
  for (int i = 0; i < 200 && BoxTexts(main) != std::vector<std::string>{"2", "0", "3", "0"}; ++i) {
    Run("status-refresh\n");
    std::this_thread::sleep_for(25ms);
  }
  EXPECT_THAT(BoxTexts(main), ElementsAre("2", "0", "3", "0"));
  Run("file-check name=x size=1 crc=11\nfile-check name=y size=2 crc=22\n"
      "file-saved name=z size=9 crc=99 path=C:\\z\nstatus-refresh\n");
  EXPECT_THAT(BoxTexts(main), ElementsAre("2", "1", "4", "1"));
  EXPECT_THAT(Run("filter-register\nunload\n"), Not(Contains(HasSubstr("warning:"))));
  EXPECT_THAT(BoxTexts(main), ElementsAre());  // the panel went with the library
}

TEST_F(DupvaultAbi, NoStatusMonitorWhenSwitchedOff) {
  Start(kAllOn + "EnableStatusMonitor=0\r\n");
  const auto lines = Run("status-monitor\nstatus-refresh\n");
  EXPECT_THAT(lines, Contains("status-monitor dupvault.dll index=0 -> 0 \"\""));
  EXPECT_THAT(lines, Contains("status-refresh dupvault.dll index=0 -> 1"));
  EXPECT_THAT(BoxTexts(host.host().MainWindow()), ElementsAre());
}

TEST_F(DupvaultAbi, FileTypesIntoTheHostsBuffer) {
  Start("[DUPVAULT]\r\nSFVFile=1\r\nSplitRequestFile=1\r\n");
  struct Case {
    const char* command;
    const char* line;
  } cases[] = {
      {"file-type name=Series_needed.SFV",
       "file-type dupvault.dll index=0 \"Series_needed.SFV\" -> 1 \"CRCファイル(リクエスト)\""},
      {"file-type name=list.sfv",
       "file-type dupvault.dll index=0 \"list.sfv\" -> 1 \"CRCファイル\""},
      {"file-type name=list.crc", "file-type dupvault.dll index=0 \"list.crc\" -> 0 \"\""},
      // "CRCファイル" cut to 4 bytes ends on the lead byte of "フ", which is dropped.
      {"file-type name=list.sfv capacity=4",
       "file-type dupvault.dll index=0 \"list.sfv\" -> 1 \"CRC\""},
  };
  for (const Case& c : cases)
    EXPECT_THAT(Run(std::string(c.command) + "\n"), ElementsAre(c.line)) << c.command;
}

}  // namespace
