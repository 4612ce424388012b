// The host calls on several threads at once while the background expiry works and another
// program uses the same file: no recording may be lost, nothing may deadlock, and the
// counters must come out exact.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "child.h"
#include "database/child.h"
#include "database/db_operate.h"
#include "database/spawn.h"
#include "fixture.h"

using dupvault::DupvaultSettings;

using namespace std::literals;

namespace {

// Rows are dated against the same day that the fixture's clock returns.
constexpr int32_t kToday = VaultFixture::kToday;

// How many rows of download.db have a CRC in [first, first + n).
int RowsWithCrcs(const std::string& path, uint32_t first, uint32_t n) {
  database::TSQLiteDB db;
  database::TFreeSQLiteResult r;
  // Any failure returns -1, which tells it apart from a real count of 0. The upper bound is
  // computed in 64 bits, so first + n cannot wrap: 0xFFFFFFF0 + 0x20 stays 0x100000010.
  if (!db.Open(path, false) ||
      !db.Exec("SELECT COUNT(*) FROM dlfile_crcdata WHERE crc >= " + std::to_string(first) +
                   " AND crc < " + std::to_string(uint64_t{first} + n) + ";",
               &r) ||
      r->Next() != 1)
    return -1;
  return r->GetInt(0);
}

TEST(DupvaultStress, HandlersOnManyThreadsWithTheBackgroundExpiry) {
  constexpr int kStatic = 20, kCurrent = 20, kExpired = 200;
  constexpr int kRecorders = 3, kRecordsEach = 100;
  constexpr int kCheckers = 2, kChecksEach = 150;
  // The recorded CRCs, 0x100000 to 0x10012B, lie above the static (0x1000), current (0x2000) and
  // expired (0x3000 to 0x30C7) ranges, so every count below sees only its own rows.
  constexpr uint32_t kRecordedCrc = 0x100000;
  // The background expiry pauses 1 ms between its steps.
  VaultFixture f("[DUPVAULT]\r\nEnableCRCCheck=1\r\nAutoRecordCRC=1\r\nExpireTiming=2\r\n", 1);
  f.vault.PrepareDatabases();
  std::vector<StaticEntry> entries;
  for (int i = 0; i < kStatic; ++i)
    entries.push_back({"s" + std::to_string(i) + ".rar", 0x1000u + i, i + 1});
  AddStaticCollection(f.StaticPath(), "c", entries);
  std::vector<DownloadRow> rows;
  for (int i = 0; i < kCurrent; ++i)
    rows.push_back(
        {kToday - 1, "p", "d" + std::to_string(i) + ".rar", ".rar", 0x2000u + i, uint32_t(i + 1)});
  for (int i = 0; i < kExpired; ++i)
    rows.push_back({kToday - 100, "p", "e" + std::to_string(i) + ".rar", ".rar", 0x3000u + i, 1});
  InsertDownloadRows(f.DownloadPath(), rows);
  f.vault.RefreshCounts();
  f.vault.LoadExtensionListInBackground();
  // Waiting here makes the counts final before they are asserted.
  f.vault.WaitForWorkers();
  ASSERT_EQ(f.vault.Counters().DLFileEntries.load(), kCurrent + kExpired);
  // With ExpireTiming=2 this only queues rows: the 200 rows of kToday - 100, but not the current
  // rows of kToday - 1.
  f.vault.RunExpiry(false);
  ASSERT_EQ(f.vault.ExpiryQueueLength(), std::size_t(kExpired));
  f.vault.StartBackgroundExpiry();

  // A future, not a std::latch, opens the gate (the mingw runtime's latch can lose its
  // wake-up).
  std::promise<void> open;
  // A shared_future lets every thread wait on the same single set_value.
  const std::shared_future<void> gate = open.get_future().share();
  std::atomic<int> wrong_answers{0}, static_checks{0}, download_checks{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kRecorders; ++t)
    threads.emplace_back([&, t] {
      gate.wait();
      for (int i = 0; i < kRecordsEach; ++i) {
        // Every thread and index gives its own CRC; the last one, t = 2 and i = 99, is 0x100000 +
        // 299.
        const uint32_t crc = kRecordedCrc + t * kRecordsEach + i;
        const std::string name = "r" + std::to_string(crc) + ".rar";
        f.vault.RecordFile({0, name, 1000 + i, crc}, "dl/" + name);
      }
    });
  for (int t = 0; t < kCheckers; ++t)
    threads.emplace_back([&, t] {
      gate.wait();
      for (int i = 0; i < kChecksEach; ++i) {
        // k walks over the 20 entries. Case 0 hits a static entry of size k + 1 and case 1 a
        // current download row of the same size, so both must answer 0 and each adds one expected
        // hit. Case 2 asks for a CRC that is stored nowhere and must answer 1.
        const int k = (i + t) % kStatic;
        int32_t answer;
        switch (i % 3) {
          case 0:
            answer = f.vault.CheckFile({0, "x", k + 1, 0x1000u + k});
            static_checks += 1;
            if (answer != 0) ++wrong_answers;
            break;
          case 1:
            answer = f.vault.CheckFile({0, "x", k + 1, 0x2000u + k});
            download_checks += 1;
            if (answer != 0) ++wrong_answers;
            break;
          default:
            if (f.vault.CheckFile({0, "x", 5, 0xDEAD0000u + k}) != 1) ++wrong_answers;
        }
      }
    });
  threads.emplace_back([&] {
    gate.wait();
    for (int i = 0; i < 200; ++i) {
      const int k = i % kCurrent;
      // Every d<k>.rar is a current row and must be filtered; an unknown name must not be.
      if (!f.vault.Filter("[1/2] \"d" + std::to_string(k) + ".rar\" yEnc")) ++wrong_answers;
      if (f.vault.Filter("\"unknown" + std::to_string(k) + ".rar\"")) ++wrong_answers;
    }
  });
  open.set_value();
  for (std::thread& t : threads) t.join();
  // The background thread is stopped before the last flush, so that no step runs while the
  // remaining statements are written.
  f.vault.StopBackgroundExpiry();
  EXPECT_TRUE(f.vault.FlushPending());

  EXPECT_EQ(wrong_answers.load(), 0);
  EXPECT_EQ(f.vault.PendingCount(), 0u);
  EXPECT_EQ(RowsWithCrcs(f.DownloadPath(), kRecordedCrc, kRecorders * kRecordsEach),
            kRecorders * kRecordsEach);
  // Hit counters that equal the checks made show that no increment was lost between threads.
  EXPECT_EQ(f.vault.Counters().StaticHits.load(), static_checks.load());
  EXPECT_EQ(f.vault.Counters().DLFileHits.load(), download_checks.load());
  // 20 current rows plus 200 expired rows plus 300 recordings make 520; the counter follows
  // recordings and is not lowered by the deletes.
  EXPECT_EQ(f.vault.Counters().DLFileEntries.load(),
            kCurrent + kExpired + kRecorders * kRecordsEach);
  // Every recording ran a step of five deletes: the queue ran dry, the current rows stayed.
  EXPECT_EQ(f.vault.ExpiryQueueLength(), 0u);
  EXPECT_EQ(RowsWithCrcs(f.DownloadPath(), 0x3000, kExpired), 0);
  EXPECT_EQ(RowsWithCrcs(f.DownloadPath(), 0x2000, kCurrent), kCurrent);
}

constexpr int kChildRows = 40;
// The child's CRCs, from 0xC0000000, stay clear of the recordings at 0xA0000000.
constexpr uint32_t kChildCrc = 0xC0000000;

// A second program writes and reads download.db meanwhile, holding its write lock for a
// while each time: recordings wait for it and none is lost.
TEST(DupvaultStress, ASecondProgramOnTheSameFileLosesNoRecording) {
  VaultFixture f("[DUPVAULT]\r\nEnableCRCCheck=1\r\nAutoRecordCRC=1\r\n");
  f.vault.PrepareDatabases();
  // This same test binary is started as the child; the database path is passed through ToHex and
  // decoded by FromHex in RunDupvaultChild.
  SelfProcess child({kDupvaultChildSwitch, ToHex(f.DownloadPath()), std::to_string(kChildRows)});
  ASSERT_TRUE(child.Started());
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  // Waiting for the child's first committed row, for up to 60 s, makes the recordings overlap its
  // write locks.
  while (RowsWithCrcs(f.DownloadPath(), kChildCrc, kChildRows) < 1 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(5ms);
  constexpr int kRecords = 60;
  for (int i = 0; i < kRecords; ++i) {
    const std::string name = "p" + std::to_string(i) + ".rar";
    f.vault.RecordFile({0, name, 10, 0xA0000000u + i}, "dl/" + name);
    // Every recording must be found as a duplicate at once, even while the child holds the file.
    EXPECT_EQ(f.vault.CheckFile({0, name, 10, 0xA0000000u + i}), 0) << i;
  }
  // An exit code of 0 means every step of the child succeeded.
  EXPECT_EQ(child.Wait(), 0);
  // The checks' refreshes wait for the next flush.
  EXPECT_TRUE(f.vault.FlushPending());
  EXPECT_EQ(f.vault.PendingCount(), 0u);
  EXPECT_EQ(RowsWithCrcs(f.DownloadPath(), 0xA0000000u, kRecords), kRecords);
  EXPECT_EQ(RowsWithCrcs(f.DownloadPath(), kChildCrc, kChildRows), kChildRows);
}

}  // namespace

int RunDupvaultChild(int argc, char** argv) {
  // Each failing step returns its own exit code (2 to 6), which tells which step failed.
  if (argc < 2) return 2;
  const std::string path = FromHex(argv[0]);
  const int rows = std::stoi(argv[1]);
  for (int i = 0; i < rows; ++i) {
    database::TSQLiteDB db;
    // Each row opens a new connection. BEGIN IMMEDIATE takes SQLite's write lock at the start, so
    // the lock is held through the whole insert and the pause.
    if (!db.Open(path, false) || !db.Exec("BEGIN IMMEDIATE;")) return 3;
    if (!db.Exec("INSERT INTO dlfile_crcdata VALUES (1,'k','k',''," +
                 std::to_string(kChildCrc + i) + ",1);"))
      return 4;
    // Holding the lock for 15 ms makes the engine's writes meet it and wait.
    std::this_thread::sleep_for(15ms);
    if (!db.Exec("COMMIT;")) return 5;
    database::TFreeSQLiteResult r;
    // A read after each commit makes the child read from the file as well as write to it.
    if (!db.Exec("SELECT COUNT(*) FROM dlfile_crcdata;", &r) || r->Next() != 1) return 6;
  }
  return 0;
}
