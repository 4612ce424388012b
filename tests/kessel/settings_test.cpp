// Where the databases are, kessel.ini, the entry counter and the registration thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "database/collection.h"
#include "database/sqlformat.h"
#include "fixture.h"
#include "kessel/dbcount.h"
#include "kessel/dbfolder.h"
#include "kessel/kesselini.h"
#include "kessel/registstatic.h"
#include "platform/text.h"

using namespace kessel;
using namespace kessel_test;

namespace {

// The folder is chosen in three steps, each overriding the last: the plugins folder beside the
// program, then a non-empty registry value, then a non-empty DBFolder in that folder's plugin.ini.
// Every result ends with a path delimiter.
TEST(DatabaseFolder, ProgramFolderRegistryAndPluginIni) {
  TempDir dir;
  const std::string program = dir / "qorv";
  const std::string plugins = platform::IncludeTrailingPathDelimiter(Join(program, "plugins"));
  const std::string registry = dir / "fromregistry";
  const std::string dbfolder = dir / "fromini";
  ASSERT_TRUE(platform::ForceDirectories(plugins));
  ASSERT_TRUE(platform::ForceDirectories(registry));

  // Nothing set: the plugins folder beside the program.
  EXPECT_EQ(ResolveDatabaseFolder(program, std::nullopt), plugins);
  EXPECT_EQ(ResolveDatabaseFolder(platform::IncludeTrailingPathDelimiter(program), std::nullopt),
            plugins);
  // A registry value without its delimiter, and an empty one (not set).
  EXPECT_EQ(ResolveDatabaseFolder(program, registry),
            platform::IncludeTrailingPathDelimiter(registry));
  // An empty registry string counts as not set.
  EXPECT_EQ(ResolveDatabaseFolder(program, std::string()), plugins);
  // plugin.ini in the folder found so far: its DBFolder wins; without the key, or with
  // an empty one, the folder stays.
  const struct {
    std::string ini;
    std::string expected;
  } cases[] = {
      {"[dupvault]\r\nDBFolder=" + dbfolder + "\r\n",
       platform::IncludeTrailingPathDelimiter(dbfolder)},
      {"[DUPVAULT]\r\nOther=1\r\n", platform::IncludeTrailingPathDelimiter(registry)},
      {"[dupvault]\r\nDBFolder=\r\n", platform::IncludeTrailingPathDelimiter(registry)},
  };
  for (const auto& c : cases) {
    // Put rewrites plugin.ini for each case, so each expectation sees only its own text.
    Put(Join(registry, "plugin.ini"), c.ini);
    EXPECT_EQ(ResolveDatabaseFolder(program, registry), c.expected) << c.ini;
  }

  // Only static.db exists here. The missing download.db gives an empty path, while foldercache.db
  // and crcfile.db get their paths even though neither file exists.
  Put(Join(registry, "static.db"), "");
  const DatabasePaths paths = LocateDatabases(registry);
  EXPECT_EQ(paths.DownloadDBPath, "");
  EXPECT_EQ(paths.StaticDBPath, Join(registry, "static.db"));
  EXPECT_EQ(paths.FolderCacheDBPath, Join(registry, "foldercache.db"));
  EXPECT_EQ(paths.CRCFileDBPath, Join(registry, "crcfile.db"));
}

TEST(KesselIni, DefaultsAndRoundTrip) {
  TempDir dir;
  const std::string ini = dir / "kessel.ini";
  // A missing file yields the defaults: the second argument as CollectionDir and all three options
  // on.
  KesselSettings s = LoadKesselIni(ini, "C:\\docs");
  EXPECT_EQ(s.CollectionDir, "C:\\docs");
  EXPECT_TRUE(s.AddToStaticDB && s.RemoveFromFolder && s.RemoveFromCRC);
  s.CollectionDir = kTrickyName;
  s.RemoveFromFolder = false;
  ASSERT_TRUE(SaveKesselIni(ini, s));
  // The file is written with CRLF line ends, Folders before Option, and booleans as 1 or 0.
  EXPECT_EQ(platform::ReadWholeFile(ini).value_or(""),
            "[Folders]\r\nCollectionDir=" + kTrickyName +
                "\r\n[Option]\r\nAddToStaticDB=1\r\nRemoveFromFolder=0\r\nRemoveFromCRC=1\r\n");
  const KesselSettings back = LoadKesselIni(ini, "x");
  EXPECT_EQ(back.CollectionDir, kTrickyName);
  EXPECT_FALSE(back.RemoveFromFolder);
  EXPECT_TRUE(back.RemoveFromCRC);
}

TEST(DBCount, CountsRowsOrLeavesThePanelAsItIs) {
  TempDir dir;
  const std::string db = dir / "download.db";
  // Both a missing file and a database without dlfile_crcdata give nullopt, which leaves the panel
  // as it is. An existing but empty table gives 0.
  EXPECT_EQ(CountDownloadEntries(db), std::nullopt);
  {
    database::TSQLiteDB conn;
    ASSERT_TRUE(conn.OpenOrCreate(db));
    ASSERT_TRUE(conn.Exec("CREATE TABLE other(x);"));
  }
  EXPECT_EQ(CountDownloadEntries(db), std::nullopt);  // no dlfile_crcdata
  {
    database::TSQLiteDB conn;
    ASSERT_TRUE(conn.Open(db, false));
    ASSERT_TRUE(conn.Exec("CREATE TABLE dlfile_crcdata(crc integer);"));
  }
  EXPECT_EQ(CountDownloadEntries(db), 0u);
  EXPECT_EQ(CountText(0), platform::Utf8ToCp932(u8"検出: 0 エントリ"));

  std::mutex m;
  std::condition_variable cv;
  std::optional<uint32_t> delivered;
  // The count arrives on another thread. The callback sets delivered under the mutex, so the
  // predicate of wait_for sees it.
  auto counter = TDBCount::Start(db, [&](uint32_t n) {
    std::lock_guard<std::mutex> lock(m);
    delivered = n;
    cv.notify_all();
  });
  std::unique_lock<std::mutex> lock(m);
  // The 30-second limit makes a lost callback fail the test instead of hanging it.
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(30), [&] { return delivered.has_value(); }));
  EXPECT_EQ(*delivered, 0u);
  lock.unlock();

  // Once Drop has returned, the count is never delivered (a window closed first).
  std::atomic<bool> dropped{false}, after_drop{false};
  auto counter2 = TDBCount::Start(db, [&](uint32_t) {
    if (dropped.load()) after_drop = true;
  });
  // dropped is set only after Drop returns, so a callback that ran after Drop would record
  // after_drop. The 100 ms sleep gives such a late callback time to happen.
  counter2->Drop();
  dropped = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(after_drop.load());
}

TEST(RegistToStatic, RegistrationsAddToTheCollectionOfTheirName) {
  TempDir dir;
  const std::string db = dir / "static.db";
  database::CreateCollectionTables(db);
  // The apostrophe in the name checks that the name survives SQL quoting.
  const int32_t existing = database::InsertCollection(db, "O'Brien", 3);
  crclist::TCRCBase moved;
  crclist::TFileInfo e;
  e.FileName = kTrickyName;
  // 0xFFFFFFFF reads back as 4294967295 below, so the CRC is stored unsigned.
  e.CRC = 0xFFFFFFFF;
  moved.Add(&e);
  RunningRegistrations running;
  for (int i = 0; i < 4; ++i) {
    // With i = 1 and 3 two threads add to O'Brien, giving two rows. With i = 0 and 2 two threads
    // add to "new", which must still give only one new collection, so collectionnames holds 2
    // rows.
    TRegistToStaticThread::Start(db, running, moved, i % 2 ? "O'Brien" : "new");
  }
  moved.Clear();  // the threads have their own copies
  ASSERT_TRUE(running.WaitForNone(30000));
  EXPECT_EQ(running.Count(), 0);
  EXPECT_EQ(Rows(db,
                 database::FormatSQL("SELECT filename,crc FROM collection_crcdata WHERE "
                                     "collectionid = %d;",
                                     {existing}),
                 2),
            (std::vector<std::string>(2, kTrickyName + "|4294967295")));
  const int32_t created = database::FindCollectionId(db, "new");
  ASSERT_NE(created, -1);
  EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM collectionnames;"), std::vector<std::string>{"2"});
}

}  // namespace
