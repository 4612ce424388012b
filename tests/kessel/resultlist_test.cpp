// The four searches of the result list and the rows they show.
#include "kessel/resultlist.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "database/sqlformat.h"
#include "fixture.h"
#include "kessel/expandfolders.h"
#include "kessel/foldercache.h"

using namespace kessel;
using namespace kessel_test;

namespace {

// An entry with an explicit CRC and no subfolder set.
crclist::TFileInfo Entry(const std::string& name, int32_t size, uint32_t crc) {
  crclist::TFileInfo e;
  e.FileName = name;
  e.Size = size;
  e.CRC = crc;
  return e;
}

// download.db as dupvault makes it, with rows of saved paths.
void MakeDownloadDB(const std::string& path,
                    const std::vector<std::pair<std::string, uint32_t>>& rows) {
  database::TSQLiteDB db;
  ASSERT_TRUE(db.OpenOrCreate(path));
  ASSERT_TRUE(
      db.Exec("CREATE TABLE dlfile_crcdata(dlday integer,fullpath text NOT NULL,filename text NOT "
              "NULL,fileext text, crc integer, size integer);"));
  // Only fullpath and crc vary; dlday is 45000, filename "f" and size 0 for every row.
  for (const auto& [full, crc] : rows) {
    ASSERT_TRUE(db.Exec(database::FormatSQL(
        "INSERT INTO dlfile_crcdata (dlday,fullpath,filename,fileext,crc,size) VALUES "
        "(%d,'%s','%s','%s',%u,%u);",
        {int32_t(45000), std::string_view(full), std::string_view("f"), std::string_view(""), crc,
         uint32_t(0)})));
  }
}

struct SearchFixture : ::testing::Test {
  TempDir dir;
  std::string cache_db = dir / "foldercache.db";
  std::string download_db = dir / "download.db";
  std::string root = dir / "disk";
  ResultList list;

  // Registers root and rebuilds its cache, waiting up to 60 seconds.
  void CacheFolder() {
    FolderCache cache(cache_db);
    int32_t id = -1;
    cache.RegisterFolder(root, root, id);
    auto build = cache.StartCache(id, true, 2, BuildTiming{20});
    ASSERT_TRUE(build && build->WaitFinished(60000));
  }
  void Show(const std::vector<crclist::TFileInfo>& entries) {
    list.Clear();
    list.GetList().Clear();
    for (const auto& e : entries) list.GetList().Add(&e);
    list.ShowList();
  }
};

TEST_F(SearchFixture, CacheMatchesByCRCAndKnownSizeDatabaseByCRCAlone) {
  const std::string a = Join(root, "a.bin"), b = Join(Join(root, "x"), kTrickyName),
                    gone = Join(root, "gone.bin");
  Put(a, "aaaa");
  Put(b, "bbbbbb");
  Put(gone, "gone");
  CacheFolder();
  // gone.bin keeps its cache row after it is deleted.
  ASSERT_TRUE(platform::DeleteFile(gone));
  MakeDownloadDB(download_db, {{b, Crc("bbbbbb")}, {gone, Crc("gone")}});

  Show({Entry("sfv-a.bin", -1, Crc("aaaa")),     // no size: any size matches
        Entry("wrong-size", 99, Crc("bbbbbb")),  // the cache compares sizes, the database not
        Entry("gone.bin", 4, Crc("gone")),       // recorded, but the file is gone
        Entry("none", 1, 0x12345678)});
  // No search has run yet.
  EXPECT_FALSE(list.Searched());
  int steps = 0;
  list.SearchFromCache(cache_db, [&](int done) { steps = done; });
  // Progress ends at 4, one step per row.
  EXPECT_EQ(steps, 4);
  // Only a matches from the cache: wrong-size fails the size check, and gone.bin's cached row
  // points at a deleted file.
  EXPECT_EQ(list.GetResultText(), "1 files OK, 3 files missed or damaged");
  list.SearchFromDB(download_db);
  list.SearchFromCache(cache_db);  // a second search adds nothing twice
  // The database adds b by CRC alone. gone.bin's recorded path no longer exists, and the repeated
  // cache search does not add a twice.
  EXPECT_EQ(list.GetResultText(), "2 files OK, 2 files missed or damaged");
  EXPECT_EQ(list.FoundOf(0).Paths(), std::vector<std::string>{a});
  EXPECT_EQ(list.FoundOf(1).Paths(), std::vector<std::string>{b});

  const ResultRow row = list.Row(0);
  EXPECT_EQ(row.FileName, "sfv-a.bin");
  // An unknown size is shown as "-1".
  EXPECT_EQ(row.SizeText, "-1");
  EXPECT_EQ(row.CRCText, "AD98E545");
  EXPECT_EQ(row.FoundPath, a);
  EXPECT_EQ(row.State, ResultRow::Image::Found);
  EXPECT_EQ(list.Row(3).State, ResultRow::Image::Missing);

  // ClearResult keeps the rows and entries but drops found paths and states.
  list.ClearResult();
  EXPECT_EQ(list.Row(0).State, ResultRow::Image::None);
  EXPECT_EQ(list.Row(0).FoundPath, "");
  EXPECT_EQ(list.Row(0).FileName, "sfv-a.bin");
  EXPECT_EQ(list.RowCount(), 4);

  // Databases that cannot be opened find nothing.
  list.SearchFromDB(dir / "missing.db");
  list.SearchFromCache("");
  EXPECT_EQ(list.GetResultText(), "0 files OK, 4 files missed or damaged");
}

TEST_F(SearchFixture, GivenFilesAndFoldersAreChecksummed) {
  Put(Join(root, "one"), "1");
  Put(Join(Join(root, "sub"), "two"), "22");
  Put(Join(Join(root, ".skip"), "three"), "22");
  Put(Join(root, "empty"), "");
  Put(dir / "loose", "1");
  // Given files come first as given, even missing ones, followed by root's files. .skip is not
  // entered and the empty file is listed. The five are loose, missing, one, empty and sub/two.
  const std::vector<std::string> files = FilesOfPaths({dir / "loose", root, dir / "missing"});
  ASSERT_EQ(files.size(), 5u);
  EXPECT_EQ(files[0], dir / "loose");
  EXPECT_EQ(files[1], dir / "missing");
  EXPECT_EQ(files.back(), Join(Join(root, "sub"), "two"));

  // Two entries may take the same file.
  Show({Entry("one", 1, Crc("1")), Entry("copy of one", -1, Crc("1")), Entry("two", 2, Crc("22")),
        Entry("empty", 0, 0)});
  int last = 0;
  // The progress callback ends at 5, one step per file.
  EXPECT_EQ(list.SearchFromFiles(files, [&](int done) { last = done; }), 0);
  EXPECT_EQ(last, 5);
  // Entry 0 takes both one and loose, sorted.
  EXPECT_EQ(list.FoundOf(0).Paths(), (std::vector<std::string>{Join(root, "one"), dir / "loose"}));
  EXPECT_EQ(list.FoundOf(1).size(), 2u);
  EXPECT_EQ(list.FoundOf(2).size(), 1u);
  // The empty file does not match an entry of size 0 and CRC 0.
  EXPECT_TRUE(list.FoundOf(3).empty());
}

TEST_F(SearchFixture, DupvaultWritingWhileTheSearchReads) {
  Put(Join(root, "x"), "x");
  MakeDownloadDB(download_db, {{Join(root, "x"), Crc("x")}});
  std::vector<crclist::TFileInfo> entries;
  for (int i = 0; i < 100; ++i) entries.push_back(Entry("e" + std::to_string(i), -1, Crc("x")));
  Show(entries);
  std::atomic<bool> stop{false};
  // The writer commits 20 unrelated rows per transaction, with 2 ms pauses, while the search
  // reads.
  std::thread writer([&] {
    while (!stop.load()) {
      database::TSQLiteDB db;
      if (!db.Open(download_db, false)) continue;
      db.Exec("BEGIN;");
      for (int k = 0; k < 20; ++k) {
        db.Exec(database::FormatSQL(
            "INSERT INTO dlfile_crcdata (dlday,fullpath,filename,fileext,crc,size) VALUES "
            "(%d,'%s','%s','%s',%u,%u);",
            {int32_t(45001), std::string_view("/nowhere"), std::string_view("n"),
             std::string_view(""), uint32_t(k), uint32_t(1)}));
      }
      db.Exec("COMMIT;");
      db.Close();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  list.SearchFromDB(download_db);
  stop = true;
  writer.join();
  // All 100 entries share x's CRC, and each finds x despite the concurrent writes.
  EXPECT_EQ(list.GetResultText(), "100 files OK, 0 files missed or damaged");
}

TEST(FoundListTest, SortedIgnoringCaseEachOnce) {
  FoundList found;
  // Add returns false for a path that differs only in case. Paths sort ignoring case, and Remove
  // matches ignoring case too.
  EXPECT_TRUE(found.Add("b"));
  EXPECT_TRUE(found.Add("A"));
  EXPECT_FALSE(found.Add("a"));
  EXPECT_TRUE(found.Add("C"));
  EXPECT_EQ(found.Paths(), (std::vector<std::string>{"A", "b", "C"}));
  EXPECT_TRUE(found.Remove("B"));
  EXPECT_FALSE(found.Remove("x"));
  EXPECT_EQ(found.Paths(), (std::vector<std::string>{"A", "C"}));
}

}  // namespace
