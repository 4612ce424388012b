// The folder cache: registration and the other folder operations, and the builder
// (scan, workers, commit thread) on real folders and real database files.
#include "kessel/foldercache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "database/sqlformat.h"
#include "fixture.h"
#include "kessel/expandfolders.h"
#include "platform/text.h"

using namespace kessel;
using namespace kessel_test;

namespace {

// Short periods: the design's second per cycle would make every build take seconds.
constexpr BuildTiming kFast{20};

// Each test gets a fresh temporary folder that holds the cache database file and the "dl" tree the
// test lays out. Members initialize in declaration order, so dir exists before db is named and db
// is set before cache is built from it.
struct CacheFixture : ::testing::Test {
  TempDir dir;
  std::string db = dir / "foldercache.db";
  FolderCache cache{db};
  std::string root = dir / "dl";

  // Registers a folder under its own path as its name. Any other result fails the test but still
  // returns the id, which stays -1 when nothing was registered.
  int32_t Register(const std::string& path) {
    int32_t id = -1;
    EXPECT_EQ(cache.RegisterFolder(path, path, id), FolderCache::RegisterResult::Registered);
    return id;
  }
  // Builds and waits; the counters of the finished build.
  struct Counters {
    // Counters read after WaitFinished: files the scan found, folders it entered, files queued for
    // checksumming, and CRCs computed.
    uint32_t files, folders, queued, done;
    std::string error;
  };
  // Starts a build with the short timing and waits up to 60 seconds. When StartCache yields
  // nothing, the counters come back value-initialized (all zero, empty error), so the count
  // expectations fail as well.
  Counters Build(int32_t id, bool rebuild, int workers = 3) {
    auto build = cache.StartCache(id, rebuild, workers, kFast);
    EXPECT_TRUE(build);
    if (!build) return {};
    EXPECT_TRUE(build->WaitFinished(60000));
    return {build->FilesFound(), build->FoldersFound(), build->FilesQueued(), build->CRCDone(),
            build->LastError()};
  }
  // Every cached row in filename order, five columns joined by '|'. This matches the text Row()
  // builds once the expected list is sorted the same way.
  std::vector<std::string> CachedRows() {
    auto rows =
        Rows(db, "SELECT filename,size,crc,folderid,fileid FROM filelist ORDER BY filename;", 5);
    return rows;
  }
  // Expected text of one filelist row: path, byte size, decimal CRC, folder id, and the id
  // MakeFileId derives from path and size. For example, "alpha" gives size 5 and Crc("alpha").
  static std::string Row(const std::string& path, const std::string& content, int32_t folder) {
    return path + "|" + std::to_string(content.size()) + "|" + std::to_string(Crc(content)) + "|" +
           std::to_string(folder) + "|" +
           std::to_string(MakeFileId(path, static_cast<uint32_t>(content.size())));
  }
};

// EnsureDatabase on a new file must create exactly two tables and three indexes, listed by
// sqlite_master in name order.
TEST_F(CacheFixture, FreshDatabaseGetsItsSchema) {
  cache.EnsureDatabase();
  EXPECT_EQ(Rows(db, "SELECT name FROM sqlite_master ORDER BY name;"),
            (std::vector<std::string>{"filelist", "folderlist", "idx_filelist_crc",
                                      "idx_filelist_fldrid", "idx_filelist_id"}));
}

TEST_F(CacheFixture, RegistrationsRenamesAndRemovals) {
  const std::string quoted = dir / "O'Neil's";
  int32_t a = -1, b = -1, c = -1, again = -1;
  EXPECT_EQ(cache.RegisterFolder("name 'A'", root, a), FolderCache::RegisterResult::Registered);
  // Another spelling is another text, registered again; the same text is not.
  EXPECT_EQ(cache.RegisterFolder(root, platform::IncludeTrailingPathDelimiter(root), b),
            FolderCache::RegisterResult::Registered);
  // root is already registered through a, so the same text under another name returns
  // AlreadyRegistered and leaves the out id at -1.
  EXPECT_EQ(cache.RegisterFolder("x", root, again), FolderCache::RegisterResult::AlreadyRegistered);
  EXPECT_EQ(again, -1);
  // Apostrophes in a path must survive SQL quoting on the way in and out.
  EXPECT_EQ(cache.RegisterFolder(quoted, quoted, c), FolderCache::RegisterResult::Registered);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);

  EXPECT_TRUE(cache.RenameFolder(b, kTrickyName));
  // A second FolderCache over the same file shows the rename was stored. Folders come back in
  // registration order: a, b, c.
  const auto folders = FolderCache(db).LoadFolders();
  ASSERT_EQ(folders.size(), 3u);
  EXPECT_EQ(folders[0].Name, "name 'A'");
  EXPECT_EQ(folders[1].Name, kTrickyName);
  EXPECT_EQ(folders[2].FolderPath, quoted);
  EXPECT_EQ(cache.FolderPath(c), quoted);
  // An unknown id yields an empty path rather than an error.
  EXPECT_EQ(cache.FolderPath(999), "");

  cache.RemoveFolder(b);
  EXPECT_EQ(cache.LoadFolders().size(), 2u);
  // Once a folder is removed, StartCache gives a false handle for its id.
  EXPECT_FALSE(cache.StartCache(b, false, 1, kFast));
}

TEST_F(CacheFixture, RebuildCachesEveryFileWithItsPathSizeAndCRC) {
  const std::string a = Join(root, "a.bin"), b = Join(Join(root, "sub"), kTrickyName),
                    deep = Join(Join(Join(root, "sub"), "\x83\x5C"), "z.rar");
  Put(a, "alpha");
  Put(b, "tricky content");
  Put(deep, std::string(300000, 'z'));
  // Of the six files written, five are found: a.bin, the tricky name, z.rar, empty.txt and
  // .dotfile. The empty file is counted but not queued, so four are queued.
  Put(Join(root, "empty.txt"), "");                     // counted, never cached
  Put(Join(Join(root, ".hidden"), "h.bin"), "hidden");  // a dot folder is not entered
  Put(Join(root, ".dotfile"), "dot");                   // a dot file is
  const int32_t id = Register(platform::IncludeTrailingPathDelimiter(root));

  const Counters n = Build(id, true);
  EXPECT_EQ(n.files, 5u);
  EXPECT_EQ(n.folders, 3u);  // dl, sub, ソ
  EXPECT_EQ(n.queued, 4u);
  EXPECT_EQ(n.done, 4u);
  EXPECT_EQ(n.error, "");
  std::vector<std::string> expected = {Row(a, "alpha", id), Row(b, "tricky content", id),
                                       Row(deep, std::string(300000, 'z'), id),
                                       Row(Join(root, ".dotfile"), "dot", id)};
  // Sorted because CachedRows orders by filename.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(CachedRows(), expected);
  // CachedFileCount returns a signed count, so it is compared with a plain int.
  EXPECT_EQ(cache.CachedFileCount(id), 4);

  // A rebuild replaces the rows rather than adding to them.
  Build(id, true);
  EXPECT_EQ(CachedRows(), expected);
}

TEST_F(CacheFixture, UpdateChecksumsOnlyWhatIsNotCachedUnderItsPath) {
  for (int i = 0; i < 20; ++i)
    Put(Join(root, "f" + std::to_string(i)), "content " + std::to_string(i));
  const int32_t id = Register(root);
  EXPECT_EQ(Build(id, true).done, 20u);

  // An update over an unchanged tree still scans all 20 files, but each already has a row under
  // its path, so none is queued.
  Counters unchanged = Build(id, false);
  EXPECT_EQ(unchanged.files, 20u);
  EXPECT_EQ(unchanged.queued, 0u);

  const std::string added = Join(root, "new.bin");
  Put(added, "new");
  // A row of another file that shares the new file's id must not keep it out.
  {
    database::TSQLiteDB conn;
    ASSERT_TRUE(conn.Open(db, false));
    // The planted row has new.bin's size 3 and file id but folder 77 and another filename. A check
    // by id alone would wrongly treat new.bin as cached.
    ASSERT_TRUE(conn.Exec(database::FormatSQL(
        "INSERT INTO filelist(fileid,folderid,size,crc,filename) VALUES (%u,%u,%u,%u,'%s');",
        {MakeFileId(added, 3), uint32_t(77), uint32_t(3), uint32_t(1),
         std::string_view("/elsewhere")})));
  }
  // 21 files found and only new.bin queued.
  const Counters update = Build(id, false);
  EXPECT_EQ(update.files, 21u);
  EXPECT_EQ(update.queued, 1u);
  EXPECT_EQ(update.done, 1u);
  // The row under this folder and path has the real CRC, not the planted 1.
  EXPECT_EQ(Rows(db, database::FormatSQL(
                         "SELECT crc FROM filelist WHERE folderid = %u AND filename = '%s';",
                         {uint32_t(id), std::string_view(added)})),
            std::vector<std::string>{std::to_string(Crc("new"))});
  // 21 rows, not 22: the planted row belongs to folder 77.
  EXPECT_EQ(cache.CachedFileCount(id), 21);
}

TEST_F(CacheFixture, ManyFilesAreCommittedWhateverTheBatching) {
  // More than one commit batch, from several folders.
  for (int i = 0; i < 1200; ++i) {
    // 1200 files spread over folders d0..d6. Writing i*7919 as text gives each file different
    // content.
    Put(Join(Join(root, "d" + std::to_string(i % 7)), std::to_string(i)), std::to_string(i * 7919));
  }
  const int32_t id = Register(root);
  const Counters n = Build(id, true, 5);
  EXPECT_EQ(n.files, 1200u);
  EXPECT_EQ(n.done, 1200u);
  EXPECT_EQ(cache.CachedFileCount(id), 1200);
  // Counting distinct filenames shows no file was lost or committed twice across batches.
  EXPECT_EQ(Rows(db, "SELECT COUNT(DISTINCT filename) FROM filelist;"),
            std::vector<std::string>{"1200"});
}

TEST_F(CacheFixture, WorkersAddedDuringTheBuildJoinIt) {
  for (int i = 0; i < 300; ++i)
    Put(Join(Join(root, std::to_string(i)), "f"), std::string(20000, char(i)));
  const int32_t id = Register(root);
  auto build = cache.StartCache(id, true, 1, kFast);
  ASSERT_TRUE(build);
  // Three requests on top of the one starting worker.
  for (int i = 0; i < 3; ++i) build->RequestAddWorker();
  uint32_t most = 0;
  while (!build->WaitFinished(1)) most = std::max(most, build->WorkerCount());
  EXPECT_EQ(build->PendingWorkerRequests(), 0u);
  // Every request was served, and the peak is 1 + 3 = 4 workers.
  EXPECT_EQ(most, 4u);
  EXPECT_EQ(build->CRCDone(), 300u);
  EXPECT_EQ(cache.CachedFileCount(id), 300);
}

TEST_F(CacheFixture, CancelStillCommitsEveryComputedResult) {
  for (int i = 0; i < 200; ++i) Put(Join(Join(root, std::to_string(i)), "f"), std::to_string(i));
  const int32_t id = Register(root);
  auto build = cache.StartCache(id, true, 2, kFast);
  ASSERT_TRUE(build);
  // Cancelling right after start stops the scan early.
  build->RequestCancel();
  ASSERT_TRUE(build->WaitFinished(60000));
  // 200 subfolders plus root would make 201 folders; fewer shows the scan stopped entering
  // folders.
  EXPECT_LT(build->FoldersFound(), 201u);  // the scan stopped entering folders
  // Every CRC computed before the cancel must still reach the database.
  EXPECT_EQ(cache.CachedFileCount(id), int64_t(build->CRCDone()));
}

TEST_F(CacheFixture, AnotherWriterOnTheSameFileLosesNothing) {
  for (int i = 0; i < 600; ++i)
    Put(Join(Join(root, std::to_string(i % 10)), std::to_string(i)), std::to_string(i));
  const int32_t id = Register(root);
  std::atomic<bool> stop{false};
  int written = 0;
  // A second connection, as another program would hold one, writing all along.
  std::thread other([&] {
    // A second connection writes batches of 50 rows under folder 999, each in its own transaction
    // with 5 ms pauses, so the builder's commits contend for the database lock.
    while (!stop.load()) {
      database::TSQLiteDB conn;
      // A failed open is retried at once.
      if (!conn.Open(db, false)) continue;
      conn.Exec("BEGIN;");
      for (int k = 0; k < 50; ++k) {
        conn.Exec(database::FormatSQL(
            "INSERT INTO filelist(fileid,folderid,size,crc,filename) VALUES (%u,%u,%u,%u,'%s');",
            {uint32_t(written), uint32_t(999), uint32_t(1), uint32_t(2),
             std::string_view("other")}));
        ++written;
      }
      conn.Exec("COMMIT;");
      conn.Close();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  const Counters n = Build(id, true, 3);
  stop.store(true);
  other.join();
  EXPECT_EQ(n.done, 600u);
  EXPECT_EQ(cache.CachedFileCount(id), 600);
  // Every row the other writer committed survives: rebuilding folder id removes only that folder's
  // rows. written is read only after join.
  EXPECT_EQ(cache.CachedFileCount(999), written);
}

TEST_F(CacheFixture, FilesTheCacheCannotHoldAreCountedNotStored) {
  Put(Join(root, "kept"), "kept");
  // 4 GiB, sparse: its size alone keeps it out, nothing is read.
  const std::filesystem::path huge(platform::Cp932ToUtf16(Join(root, "huge.bin")));
  { std::ofstream(huge, std::ios::binary).put('x'); }
  std::error_code ec;
  // 2^32 bytes is one more than a uint32_t holds, so the file is found and counted as too large
  // but never read.
  std::filesystem::resize_file(huge, uint64_t(1) << 32, ec);
  if (ec) GTEST_SKIP() << "no sparse file of 4 GiB here";
  // A name code page 932 has no character for.
  const bool native_names = platform::PathDelim == '/';
  // Only where '/' is the delimiter is the name written natively. There the scan finds café.bin,
  // skips it as a name code page 932 cannot hold, and stores no row for it.
  if (native_names) {
    std::ofstream(std::filesystem::path(platform::Cp932ToUtf16(root) + u"/caf\u00e9.bin"),
                  std::ios::binary)
        << "x";
  }
  const int32_t id = Register(root);
  auto build = cache.StartCache(id, true, 2, kFast);
  ASSERT_TRUE(build && build->WaitFinished(60000));
  // kept and huge.bin, plus café.bin where it exists.
  EXPECT_EQ(build->FilesFound(), native_names ? 3u : 2u);
  EXPECT_EQ(build->FilesTooLarge(), 1u);
  EXPECT_EQ(build->NamesSkipped(), native_names ? 1u : 0u);
  // Only kept is stored.
  EXPECT_EQ(Rows(db, "SELECT filename FROM filelist;"),
            std::vector<std::string>{Join(root, "kept")});
}

TEST_F(CacheFixture, FilesDeletedWhileTheBuildRunsAreLeftOut) {
  constexpr int kFiles = 600;
  for (int i = 0; i < kFiles; ++i)
    Put(Join(Join(root, std::to_string(i % 20)), std::to_string(i)), std::to_string(i));
  const int32_t id = Register(root);
  auto build = cache.StartCache(id, true, 3, kFast);
  ASSERT_TRUE(build);
  // Every other file goes while the scan lists and the workers read.
  for (int i = 0; i < kFiles; i += 2)
    platform::DeleteFile(Join(Join(root, std::to_string(i % 20)), std::to_string(i)));
  ASSERT_TRUE(build->WaitFinished(60000));
  // At least the 300 surviving files are checksummed. Deleted files may or may not have been read
  // before they went.
  EXPECT_GE(build->CRCDone(), uint32_t(kFiles / 2));
  // A queued file that vanished before its read yields no CRC.
  EXPECT_LE(build->CRCDone(), build->FilesQueued());
  // Each checksummed file has its row, and each row the file's own CRC.
  EXPECT_EQ(cache.CachedFileCount(id), int64_t(build->CRCDone()));
  for (const std::string& row : Rows(db, "SELECT filename,crc FROM filelist;", 2)) {
    const std::string path = row.substr(0, row.find('|'));
    // Each file's content is its own name (i as text), so its expected CRC is Crc of the file
    // name.
    EXPECT_EQ(row, path + "|" + std::to_string(Crc(platform::ExtractFileName(path))));
  }
}

TEST_F(CacheFixture, LinksBackUpTheTreeAreNotFollowed) {
  Put(Join(Join(root, "sub"), "f"), "f");
  std::error_code ec;
  // Two links at each level would double the walk at every step without an end.
  std::filesystem::create_directory_symlink(
      ".", std::filesystem::path(platform::Cp932ToUtf16(Join(Join(root, "sub"), "self"))), ec);
  if (ec) GTEST_SKIP() << "no symbolic links here";
  std::filesystem::create_directory_symlink(
      "..", std::filesystem::path(platform::Cp932ToUtf16(Join(Join(root, "sub"), "up"))), ec);
  // A link elsewhere is followed.
  Put(Join(dir / "elsewhere", "g"), "g");
  // "there" points at a folder outside root, which is walked through the link.
  std::filesystem::create_directory_symlink(
      dir.native() / "elsewhere",
      std::filesystem::path(platform::Cp932ToUtf16(Join(root, "there"))), ec);
  // FilesOfPaths finds only sub/f and there/g.
  EXPECT_EQ(FilesOfPaths({root}).size(), 2u);
  const int32_t id = Register(root);
  const Counters n = Build(id, true);
  EXPECT_EQ(n.files, 2u);
  // Stored paths go through the link name "there", not its target.
  EXPECT_EQ(
      Rows(db, "SELECT filename FROM filelist ORDER BY filename;"),
      (std::vector<std::string>{Join(Join(root, "sub"), "f"), Join(Join(root, "there"), "g")}));
}

TEST_F(CacheFixture, AFileHeldOpenByAnotherProgram) {
  Put(Join(root, "free"), "free");
  Put(Join(root, "held"), "held");
  // Windows refuses a file that another handle holds open, as the mapped stream opens
  // files sharing nothing; POSIX has no such exclusion and reads it.
  std::ofstream holder(std::filesystem::path(platform::Cp932ToUtf16(Join(root, "held"))),
                       std::ios::binary | std::ios::app);
  ASSERT_TRUE(holder.is_open());
  const int32_t id = Register(root);
  const Counters n = Build(id, true);
  holder.close();
  // A '\\' delimiter is taken to mean Windows.
  const bool exclusive = platform::PathDelim == '\\';
  // Both files are queued either way. On Windows the held one cannot be opened and gets no CRC.
  EXPECT_EQ(n.queued, 2u);
  EXPECT_EQ(n.done, exclusive ? 1u : 2u);
  EXPECT_EQ(cache.CachedFileCount(id), exclusive ? 1 : 2);
}

TEST_F(CacheFixture, RemoveFilesByCRCDropsRowsOfEveryFolder) {
  Put(Join(root, "a"), "same");
  Put(Join(dir / "other", "b"), "same");
  Put(Join(root, "c"), "different");
  // Two folders hold a file with the same content, and root also holds a different one.
  const int32_t one = Register(root), two = Register(dir / "other");
  Build(one, true);
  Build(two, true);
  // A list with one entry carrying only the shared CRC; RemoveFilesByCRC drops that CRC's rows in
  // both folders.
  crclist::TCRCBase list;
  crclist::TFileInfo entry;
  entry.CRC = Crc("same");
  list.Add(&entry);
  cache.RemoveFilesByCRC(list);
  EXPECT_EQ(Rows(db, "SELECT filename FROM filelist;"), std::vector<std::string>{Join(root, "c")});
}

}  // namespace
