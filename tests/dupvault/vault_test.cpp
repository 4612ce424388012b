// The engine end to end on real SQLite files: the duplicate check, recording through the
// waiting statements, the article filter, expiry in its timings and the counters.
#include "dupvault/vault.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fixture.h"
#include "heldfile.h"
#include "platform/fs.h"
#include "platform/text.h"

using dupvault::DupvaultSettings;

using namespace std::literals;

namespace {

constexpr int32_t kToday = VaultFixture::kToday;

std::string Cp932(const char8_t* s) {
  return platform::Utf8ToCp932(s);
}

const std::string kAllOn =
    "[DUPVAULT]\r\nEnableCRCCheck=1\r\nAutoRecordCRC=1\r\nShowHitFileToLog=1\r\n";

// Waits (briefly) for a condition that a thread of the engine brings about.
template <class Condition>
bool Eventually(Condition done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

class Vault : public ::testing::Test {
 protected:
  explicit Vault(const std::string& ini = kAllOn) : f(ini) {}
  void SetUp() override {
    f.vault.PrepareDatabases();
    // The extension list is read in the background meanwhile; a test that holds the file
    // needs it let go of.
    f.vault.WaitForWorkers();
    f.log.Take();
  }
  int32_t Check(const FileRecord& r) { return f.vault.CheckFile(r.View()); }
  void Record(const FileRecord& r, const std::string& path) { f.vault.RecordFile(r.View(), path); }
  std::vector<DownloadRow> Rows() { return DownloadRows(f.DownloadPath()); }
  dupvault::TCounters& counters() { return f.vault.Counters(); }

  VaultFixture f;
};

TEST_F(Vault, DuplicateCheckAsksStaticThenDownloadAndRefreshesWhatItFinds) {
  AddStaticCollection(
      f.StaticPath(), "c",
      {{"s.rar", 0x11111111, 100}, {"both.rar", 0x44444444, 400}, {"tiny", 0xAB, 7}});
  InsertDownloadRows(f.DownloadPath(),
                     {{kToday - 3, "D:/dl/d.rar", "d.rar", ".rar", 0x22222222, 200},
                      {kToday - 30, "old/conv.rar", "conv.rar", ".rar", 0x33333333, 0},
                      {kToday - 1, "b", "both-dl.rar", ".rar", 0x44444444, 400}});
  struct Case {
    FileRecord file;
    int32_t answer;
    const char* log;  // "" for none
    int static_hits, dl_hits;
    std::size_t pending;
  } cases[] = {
      {{"m.rar", 100, 0x99}, 1, "", 0, 0, 0},
      {{"x.rar", 100, 0x11111111},
       0,
       "重複ファイル検出: [CRC32: 11111111] x.rar => s.rar",
       1,
       0,
       0},
      {{"x.rar", 101, 0x11111111}, 1, "", 1, 0, 0},
      {{"t", 7, 0xAB}, 0, "重複ファイル検出: [CRC32: 00AB] t => tiny", 2, 0, 0},
      {{"y.rar", 200, 0x22222222},
       0,
       "重複ファイル検出: [CRC32: 22222222] y.rar => d.rar",
       2,
       1,
       1},
      // A converted row has no size: any size matches, and the refresh stores this one.
      {{"z.rar", 5000, 0x33333333},
       0,
       "重複ファイル検出: [CRC32: 33333333] z.rar => conv.rar",
       2,
       2,
       2},
      // In both files: static.db answers, nothing is refreshed.
      {{"w.rar", 400, 0x44444444},
       0,
       "重複ファイル検出: [CRC32: 44444444] w.rar => both.rar",
       3,
       2,
       2},
      // Records outside what is looked at: no size, no CRC, a value above 64.
      {{"y.rar", 0, 0x22222222}, 1, "", 3, 2, 2},
      {{"y.rar", -200, 0x22222222}, 1, "", 3, 2, 2},
      {{"y.rar", 200, 0}, 1, "", 3, 2, 2},
      {{"y.rar", 200, 0x22222222, 65}, 1, "", 3, 2, 2},
      {{"y.rar", 200, 0x22222222, 64},
       0,
       "重複ファイル検出: [CRC32: 22222222] y.rar => d.rar",
       3,
       3,
       3},
  };
  for (const Case& c : cases) {
    const std::string what = c.file.name + " " + std::to_string(c.file.size);
    EXPECT_EQ(Check(c.file), c.answer) << what;
    const auto lines = f.log.Take();
    EXPECT_EQ(lines, *c.log ? std::vector<std::string>{c.log} : std::vector<std::string>{}) << what;
    EXPECT_EQ(counters().StaticHits.load(), c.static_hits) << what;
    EXPECT_EQ(counters().DLFileHits.load(), c.dl_hits) << what;
    EXPECT_EQ(f.vault.PendingCount(), c.pending) << what;
  }
  // The checks wrote nothing; the refreshes land at the next flush.
  EXPECT_EQ(Rows()[1].size, 0u);
  EXPECT_TRUE(f.vault.FlushPending());
  const auto rows = Rows();
  EXPECT_EQ(rows[0].dlday, kToday);
  EXPECT_EQ(rows[1], (DownloadRow{kToday, "old/conv.rar", "conv.rar", ".rar", 0x33333333, 5000}));
  EXPECT_EQ(rows[2].dlday, kToday - 1);
}

TEST_F(Vault, SwitchesForCheckLogAndRecording) {
  InsertDownloadRows(f.DownloadPath(), {{kToday, "p", "d.rar", ".rar", 5, 5}});
  f.Set([](DupvaultSettings& s) { s.ShowHitFileToLog = false; });
  EXPECT_EQ(Check({"d.rar", 5, 5}), 0);
  EXPECT_TRUE(f.log.Take().empty());
  f.vault.FlushPending();
  f.Set([](DupvaultSettings& s) { s.EnableCRCCheck = s.AutoRecordCRC = false; });
  EXPECT_EQ(Check({"d.rar", 5, 5}), 1);
  Record({"n.rar", 6, 6}, "p");
  EXPECT_EQ(f.vault.PendingCount(), 0u);
  EXPECT_EQ(Rows().size(), 1u);
}

// Names, paths and subjects come from the network: whatever they hold is stored and found
// exactly and never changes what a statement does.
TEST_F(Vault, HostileNamesAreStoredAndFoundExactly) {
  const std::string names[] = {
      "it's.rar",
      "a'); DROP TABLE dlfile_crcdata; --.rar",
      "100% ; done.avi",
      "''''.mkv",
      Cp932(u8"表示ソフト.mkv"),
      Cp932(u8"ソ\\'表.rar"),
  };
  uint32_t crc = 0xF0000000;
  for (const std::string& name : names)
    Record({name, 3000000000LL, ++crc}, "C:/" + name + "/" + name);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), std::size(names));
  crc = 0xF0000000;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ++crc;
    EXPECT_EQ(rows[i], (DownloadRow{kToday, "C:/" + names[i] + "/" + names[i], names[i],
                                    platform::ExtractFileExt(names[i]), crc, 3000000000u}))
        << i;
    // A file of 3,000,000,000 bytes is found again by its size.
    EXPECT_EQ(Check({"again", 3000000000LL, crc}), 0) << i;
  }
}

// A download.db that cannot be opened (another program holds it, or it is gone for a
// moment) loses no statement: they wait and go in with the next flush that can write.
TEST_F(Vault, StatementsWaitForAFileThatCannotBeOpened) {
  {
    UnopenableFile held(f.DownloadPath());
    Record({"a.rar", 1, 1}, "p/a.rar");
    EXPECT_EQ(f.vault.PendingCount(), 1u);
    f.vault.RunExpiry(true);  // cannot open either: logs nothing, keeps them
    EXPECT_TRUE(f.log.Take().empty());
    EXPECT_EQ(f.vault.PendingCount(), 1u);
  }
  Record({"b.rar", 2, 2}, "p/b.rar");
  EXPECT_EQ(f.vault.PendingCount(), 0u);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].filename, "a.rar");
  EXPECT_EQ(rows[1].filename, "b.rar");
}

// Databases that are not what they should be are skipped, whatever the handler: nothing
// is found, nothing crashes, and the files stay as they are.
TEST(VaultOnBadFiles, SkipsWhatItCannotUse) {
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
  } cases[] = {
      {"no database",
       [](const std::string& p) {
         ASSERT_TRUE(platform::WriteWholeFile(p, std::string(5000, '\x5C')));
       }},
      {"empty file", [](const std::string& p) { ASSERT_TRUE(platform::WriteWholeFile(p, "")); }},
      {"old layout",
       [](const std::string& p) {
         RunSQL(p, {"CREATE TABLE dlfile_crcdata(dlday integer, filename text, crc integer);",
                    "CREATE TABLE collection_crcdata(filename text, crc integer);",
                    "INSERT INTO dlfile_crcdata VALUES (46000, 'a.rar', 7);"});
       }},
  };
  for (const Case& c : cases) {
    VaultFixture f(kAllOn + "ExpireTiming=2\r\n");
    c.make(f.DownloadPath());
    c.make(f.StaticPath());
    const auto download = platform::ReadWholeFile(f.DownloadPath());
    f.vault.PrepareDatabases();
    f.vault.RefreshCounts();
    f.vault.LoadExtensionListInBackground();
    f.vault.WaitForWorkers();
    EXPECT_EQ(f.vault.CheckFile({0, "a.rar", 5, 7}), 1) << c.what;
    EXPECT_FALSE(f.vault.Filter("a.rar")) << c.what;
    f.vault.RecordFile({0, "b.rar", 5, 8}, "p/b.rar");
    f.vault.RunExpiry(false);
    f.vault.RunExpiry(true);
    f.vault.StartBackgroundExpiry();
    f.vault.StopBackgroundExpiry();
    EXPECT_EQ(f.vault.Counters().StaticHits.load(), 0) << c.what;
    EXPECT_EQ(f.vault.Counters().DLFileHits.load(), 0) << c.what;
    EXPECT_EQ(platform::ReadWholeFile(f.DownloadPath()), download) << c.what;
  }
}

TEST(VaultWithoutFolder, TouchesNoDatabaseUntilTheHostNamesItsFolder) {
  TempDir module;
  dupvault::TDupVault vault(nullptr, module.path());
  DupvaultSettings s;
  s.EnableCRCCheck = s.AutoRecordCRC = true;
  vault.SetSettings(s);
  vault.PrepareDatabases();
  EXPECT_EQ(vault.CheckFile({0, "a", 1, 1}), 1);
  vault.RecordFile({0, "a", 1, 1}, "p");
  EXPECT_EQ(vault.PendingCount(), 1u);
  EXPECT_FALSE(vault.Filter("a.rar"));
  vault.RunExpiry(true);
  EXPECT_EQ(platform::ListDirectory(module.path())->size(), 0u);
}

TEST_F(Vault, FilterFindsRecordedNamesInSubjects) {
  AddStaticCollection(f.StaticPath(), "c", {{"Collected 05.mkv", 1, 1}});
  InsertDownloadRows(f.DownloadPath(), {{kToday, "p", "movie.avi", ".avi", 1, 1},
                                        {kToday, "p", "Show X - 01.rar", ".rar", 2, 1},
                                        {kToday, "p", "01.rar", ".rar", 3, 1},
                                        {kToday, "p", Cp932(u8"表示ソフト.mkv"), ".mkv", 4, 1},
                                        {kToday, "p", "it's.avi", ".avi", 5, 1}});
  // Nothing is filtered before the extension list is known.
  EXPECT_FALSE(f.vault.Filter("movie.avi"));
  f.vault.LoadExtensionListInBackground();
  ASSERT_TRUE(Eventually([&] { return !f.vault.Extensions()->Empty(); }));
  f.Set([](DupvaultSettings& s) { s.ExcludedSeries = {"show x"}; });
  struct Case {
    const char8_t* subject;
    bool filtered;
  } cases[] = {
      {u8"movie.avi", true},
      {u8"[1/5] \"movie.avi\" yEnc (1/20)", true},
      {u8"Movie.avi", false},  // stored names match exactly
      {u8"movie.txt", false},
      {u8"\"Show X - 01.rar\" (1/2)", false},  // quotes end the name at the blank
      {u8"Show X - 01.rar", false},
      {u8"01.rar", false},  // digits only: no series
      {u8"\"表示ソフト.mkv\" yEnc", true},
      {u8"it's.avi", true},
      {u8"x it'); DROP TABLE dlfile_crcdata;.avi", false},
      {u8"\"Collected 05.mkv\"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(f.vault.Filter(Cp932(c.subject)), c.filtered)
        << platform::Cp932ToUtf8(Cp932(c.subject));
  // A name found in static.db, with the delimiter rules of subjects.
  AddStaticCollection(f.StaticPath(), "d", {{"Collected.mkv", 1, 1}});
  EXPECT_TRUE(f.vault.Filter("new: Collected.mkv"));
  // An excluded series is never filtered, in any letter case.
  InsertDownloadRows(f.DownloadPath(), {{kToday, "p", "SHOW X 02.rar", ".rar", 6, 1}});
  EXPECT_FALSE(f.vault.Filter("SHOW X 02.rar"));
  EXPECT_EQ(Rows().size(), 6u);
}

TEST_F(Vault, OneShotExpiryDeletesOnlyRowsOlderThanTheRetention) {
  InsertDownloadRows(f.DownloadPath(), {{kToday - 7, "p", "keep7.rar", ".rar", 7, 7},
                                        {kToday - 8, "p", "gone8.rar", ".rar", 8, 8},
                                        {kToday - 9, "p", "hit9.rar", ".rar", 9, 9},
                                        {kToday, "p", "new.rar", ".rar", 10, 10}});
  // A duplicate hit refreshes its row before the delete runs.
  EXPECT_EQ(Check({"x", 9, 9}), 0);
  f.log.Take();
  for (int timing : {0, 1, 3}) {
    f.Set([&](DupvaultSettings& s) { s.ExpireTiming = timing; });
    f.vault.RunExpiry(timing == 3);
    EXPECT_EQ(f.log.Take(),
              (std::vector<std::string>{"[DUPVAULT]期限切れのファイル情報を削除しています.",
                                        "[DUPVAULT]期限切れのファイル情報を削除しました."}))
        << timing;
    std::vector<std::string> left;
    for (const auto& r : Rows()) left.push_back(r.filename);
    EXPECT_EQ(left, (std::vector<std::string>{"keep7.rar", "hit9.rar", "new.rar"})) << timing;
  }
  EXPECT_EQ(f.vault.PendingCount(), 0u);
}

class BackgroundExpiry : public Vault {
 protected:
  BackgroundExpiry() : Vault(kAllOn + "ExpireTiming=2\r\n") {}
  // n expired rows with CRCs 4,000,000,001 on (written unsigned).
  void InsertExpired(int n, int32_t day = kToday - 8) {
    std::vector<DownloadRow> rows;
    for (int i = 1; i <= n; ++i)
      rows.push_back({day, "p", "e" + std::to_string(i), "", 4000000000u + i, uint32_t(i)});
    InsertDownloadRows(f.DownloadPath(), rows);
  }
  std::size_t Left() { return Rows().size(); }
};

TEST_F(BackgroundExpiry, QueueWorkedOffFiveAtATime) {
  InsertExpired(12);
  InsertDownloadRows(f.DownloadPath(), {{kToday, "p", "fresh", "", 1, 1}});
  f.vault.RunExpiry(false);
  EXPECT_EQ(f.log.Take(),
            (std::vector<std::string>{"[DUPVAULT]期限切れのファイル情報を確認しています.",
                                      "[DUPVAULT]期限切れのファイル情報削除を開始します."}));
  EXPECT_EQ(f.vault.ExpiryQueueLength(), 12u);
  f.vault.RunExpiry(false);  // a queue that is not empty is not filled again
  EXPECT_TRUE(f.log.Take().empty());
  EXPECT_EQ(f.vault.ExpiryQueueLength(), 12u);

  EXPECT_TRUE(f.vault.BackgroundExpiryStep());
  EXPECT_EQ(f.vault.PendingCount(), 5u);
  EXPECT_TRUE(f.vault.FlushPending());
  EXPECT_EQ(Left(), 8u);
  EXPECT_TRUE(f.vault.BackgroundExpiryStep());
  f.vault.FlushPending();
  EXPECT_TRUE(f.log.Take().empty());
  EXPECT_FALSE(f.vault.BackgroundExpiryStep());
  f.vault.FlushPending();
  EXPECT_EQ(f.log.Take(),
            std::vector<std::string>{"[DUPVAULT]期限切れのファイル情報削除を完了しました."});
  EXPECT_FALSE(f.vault.BackgroundExpiryStep());
  EXPECT_TRUE(f.log.Take().empty());
  EXPECT_EQ(Left(), 1u);
}

// A queued row that became current again since it was listed stays: a duplicate hit
// refreshed it, or the same file was downloaded again today.
TEST_F(BackgroundExpiry, RowsThatBecameCurrentAreNotDeleted) {
  InsertExpired(3);
  f.vault.RunExpiry(false);
  ASSERT_EQ(f.vault.ExpiryQueueLength(), 3u);
  EXPECT_EQ(Check({"hit", 1, 4000000001u}), 0);
  f.vault.FlushPending();
  Record({"again", 2, 4000000002u}, "p/again");
  // The recording ran a step: three deletes queued and flushed with it.
  EXPECT_EQ(f.vault.ExpiryQueueLength(), 0u);
  std::vector<std::string> left;
  for (const auto& r : Rows()) left.push_back(r.filename + " " + std::to_string(r.dlday));
  // e2's old row is still expired and goes; its new download of today stays.
  EXPECT_EQ(left, (std::vector<std::string>{"e1 " + std::to_string(kToday),
                                            "again " + std::to_string(kToday)}));
}

TEST_F(BackgroundExpiry, ForcedExpiryDeletesAtOnceAndLeavesTheQueue) {
  InsertExpired(4);
  f.vault.RunExpiry(false);
  f.log.Take();
  f.vault.RunExpiry(true);
  EXPECT_EQ(f.log.Take(),
            (std::vector<std::string>{"[DUPVAULT]期限切れのファイル情報を削除しています.",
                                      "[DUPVAULT]期限切れのファイル情報を削除しました."}));
  EXPECT_EQ(Left(), 0u);
  EXPECT_EQ(f.vault.ExpiryQueueLength(), 4u);
}

TEST_F(BackgroundExpiry, ThreadWorksThroughTheQueueAndEnds) {
  InsertExpired(12);
  f.vault.RunExpiry(false);
  f.log.Take();
  f.vault.StartBackgroundExpiry();
  ASSERT_TRUE(Eventually([&] { return Left() == 0; }));
  ASSERT_TRUE(Eventually([&] { return !f.log.Take().empty(); }));
  EXPECT_TRUE(f.vault.BackgroundExpiryReferenced());  // until stopped
  f.vault.StartBackgroundExpiry();                    // one is referenced: nothing starts
  f.vault.StopBackgroundExpiry();
  EXPECT_FALSE(f.vault.BackgroundExpiryReferenced());
  EXPECT_TRUE(f.log.Take().empty());
}

TEST(BackgroundExpiryThread, StopsWithinItsPause) {
  VaultFixture f(kAllOn + "ExpireTiming=2\r\n", 60000);
  f.vault.PrepareDatabases();
  f.vault.StartBackgroundExpiry();
  const auto start = std::chrono::steady_clock::now();
  f.vault.StopBackgroundExpiry();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST_F(Vault, CountersCountEachDatabaseOnceThenFollowRecordings) {
  InsertDownloadRows(f.DownloadPath(),
                     {{kToday, "p", "a", "", 1, 1}, {kToday, "p", "b", "", 2, 2}});
  // A recording before the first count is part of that count.
  Record({"c", 3, 3}, "p");
  EXPECT_EQ(counters().DLFileEntries.load(), -1);
  ASSERT_TRUE(platform::DeleteFile(f.StaticPath()));
  f.vault.RefreshCounts();
  f.vault.WaitForWorkers();
  EXPECT_EQ(counters().StaticEntries.load(), -1);  // no static.db yet
  EXPECT_EQ(counters().DLFileEntries.load(), 3);
  Record({"d", 4, 4}, "p");
  EXPECT_EQ(counters().DLFileEntries.load(), 4);
  AddStaticCollection(f.StaticPath(), "c", {{"s", 1, 1}, {"t", 2, 2}});
  f.vault.RefreshCounts();
  f.vault.RefreshCounts();
  f.vault.WaitForWorkers();
  EXPECT_EQ(counters().StaticEntries.load(), 2);
  EXPECT_EQ(counters().DLFileEntries.load(), 4);
}

}  // namespace
