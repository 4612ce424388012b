#include "database/collection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "child.h"
#include "database/db_operate.h"
#include "database/silently.h"
#include "database/sqlformat.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "spawn.h"
#include "support/tempdir.h"

using namespace crclist;
using namespace database;

using namespace std::literals;

namespace {

TFileInfo Entry(const std::string& name, uint32_t crc, int32_t size, const std::string& subdir) {
  TFileInfo e;
  e.FileName = name;
  e.CRC = crc;
  e.Size = size;
  e.SubDir = subdir;
  e.Extra = "not stored";
  return e;
}

// "name|size|crc|subdir" per entry, for comparing whole lists at once.
std::string Describe(TCRCBase& list) {
  std::string out;
  for (int i = 0; i < list.GetCount(); ++i) {
    const TFileInfo* e = list.GetItem(i);
    out += e->FileName + "|" + std::to_string(e->Size) + "|" + std::to_string(e->CRC) + "|" +
           e->SubDir + "|" + e->Extra + "\n";
  }
  return out;
}

// Runs SQL on the file directly; the first column of the first row as text ("" if none).
std::string Raw(const std::string& path, const std::string& sql) {
  TSQLiteDB db;
  TFreeSQLiteResult rows;
  if (!db.Open(path, false)) return "no file";
  if (!db.Exec(sql, &rows)) return "error: " + db.LastError();
  const int step = rows->Next();
  if (step < 0) return "error: step";
  return step > 0 ? rows->GetText(0) : "";
}

class CollectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateCollectionTables(path_);
    ASSERT_TRUE(platform::FileExists(path_));
  }
  std::string Raw(const std::string& sql) { return ::Raw(path_, sql); }

  TempDir dir_;
  const std::string path_ = dir_ / "static.db";
};

TEST_F(CollectionTest, CreatesTheSchemaAndKeepsDataWhenRunAgain) {
  EXPECT_EQ(Raw("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master ORDER BY "
                "name);"),
            "collection_crcdata collectioncategory collectionfolder collectionnames "
            "idx_collection_crcdata_filename idx_collection_crcdata_id "
            "idx_collectionfolder idx_collectionnames_categoryid "
            "idx_collectionnames_collectionid");
  EXPECT_EQ(Raw("SELECT sql FROM sqlite_master WHERE name = 'collection_crcdata';"),
            "CREATE TABLE collection_crcdata(filename TEXT NOT NULL, crc INTEGER, size INTEGER, "
            "collectionid INTEGER,subdir TEXT)");
  const int32_t id = InsertCollection(path_, "kept", -1);
  ASSERT_GT(id, 0);
  CreateCollectionTables(path_);
  EXPECT_EQ(FindCollectionId(path_, "kept"), id);
}

TEST_F(CollectionTest, OlderFileWithoutFolderTableGetsItAndKeepsData) {
  TempDir dir;
  const std::string old = dir / "old.db";
  {
    TSQLiteDB db;
    ASSERT_TRUE(db.OpenOrCreate(old));
    for (const char* sql :
         {"CREATE TABLE collection_crcdata(filename TEXT NOT NULL, crc INTEGER, size INTEGER, "
          "collectionid INTEGER,subdir TEXT);",
          "CREATE TABLE collectionnames(collectionid INTEGER PRIMARY KEY, collectionname TEXT NOT "
          "NULL, categoryid INTEGER DEFAULT -1);",
          "CREATE TABLE collectioncategory(categoryid INTEGER PRIMARY KEY, categoryname TEXT NOT "
          "NULL);",
          "INSERT INTO collectionnames VALUES (1, 'one', -1);",
          "INSERT INTO collectionnames VALUES (2, 'two', -1);",
          "INSERT INTO collection_crcdata VALUES ('a.bin', 1, 1, 1, '');"}) {
      ASSERT_TRUE(db.Exec(sql)) << db.LastError();
    }
  }
  // Deleting works on the old file too, although it has no folder table to clean.
  EXPECT_TRUE(DeleteCollection(old, 2));
  EXPECT_EQ(FindCollectionId(old, "two"), -1);

  CreateCollectionTables(old);
  EXPECT_EQ(::Raw(old, "SELECT COUNT(*) FROM sqlite_master;"), "9");
  EXPECT_EQ(FindCollectionId(old, "one"), 1);
  TCRCBase entries;
  EXPECT_TRUE(SelectCollectionEntries(old, 1, &entries));
  EXPECT_EQ(entries.GetCount(), 1);
  StoreCollectionFolder(old, 1, "dest");
  EXPECT_EQ(SelectCollectionFolder(old, 1), "dest");
}

// Texts that could change what a statement does, or that a byte-wise walk could split,
// are stored and found exactly.
TEST_F(CollectionTest, HostileNamesAreStoredAndFoundExactly) {
  const std::string names[] = {
      "O'Brien",
      "'",
      "''",
      "x'); DROP TABLE collectionnames; --",
      "a;b -- c /* d */",
      "100% %s %d %u %%",
      "\"double\" `back` [square]",
      "C:\\dl\\",
      platform::Utf8ToCp932(u8"表ソポ①Ⅰⅱ'ｱﾝ"),
      "\x83\x5C'",   // ソ then an apostrophe
      "x\x83",       // a lone lead byte at the end ...
      "x\x83'; --",  // ... and before an apostrophe
  };
  NameValueList all;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const int32_t id = InsertCollection(path_, name, -1);
    ASSERT_GT(id, 0);
    // A lone lead byte is no character: it is stored as U+FFFD and comes back as '?'.
    const std::string back = platform::Utf8ToCp932(platform::Cp932ToUtf8(name));
    EXPECT_EQ(FindCollectionId(path_, name), id);
    ASSERT_TRUE(SelectAllCollections(path_, all));
    EXPECT_EQ(all.Value(std::to_string(id)), back);

    const std::string renamed = name + "'" + name;
    EXPECT_TRUE(UpdateCollectionName(path_, id, renamed));
    EXPECT_EQ(FindCollectionId(path_, renamed), id);
    EXPECT_EQ(FindCollectionId(path_, name), -1);

    const int32_t category = InsertCategory(path_, name);
    ASSERT_GT(category, 0);
    EXPECT_TRUE(UpdateCategoryName(path_, category, renamed));
    NameValueList categories;
    SelectCategories(path_, categories);
    EXPECT_EQ(categories.Value(std::to_string(category)),
              platform::Utf8ToCp932(platform::Cp932ToUtf8(renamed)));

    StoreCollectionFolder(path_, id, name);
    EXPECT_EQ(SelectCollectionFolder(path_, id), back);

    TCRCBase in, out;
    const TFileInfo e = Entry(name, 1, 2, name);
    in.Add(&e);
    InsertCollectionEntries(path_, id, &in);
    EXPECT_TRUE(SelectCollectionEntries(path_, id, &out));
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_EQ(out.GetItem(0)->FileName, back);
    EXPECT_EQ(out.GetItem(0)->SubDir, back);
  }
  const std::string count = std::to_string(std::size(names));
  EXPECT_EQ(Raw("SELECT COUNT(*) FROM collectionnames;"), count);
  EXPECT_EQ(Raw("SELECT COUNT(*) FROM collectioncategory;"), count);
  EXPECT_EQ(Raw("SELECT COUNT(*) FROM collection_crcdata;"), count);
  EXPECT_EQ(Raw("SELECT COUNT(*) FROM collectionfolder;"), count);

  // Not a pattern: '%' and '_' match only themselves.
  EXPECT_EQ(FindCollectionId(path_, "%"), -1);
  EXPECT_EQ(FindCollectionId(path_, ""), -1);
  // A NUL cannot go into a statement; the name is refused rather than cut short.
  EXPECT_EQ(InsertCollection(path_, "cut\0off"s, -1), -1);
  EXPECT_EQ(FindCollectionId(path_, "cut"), -1);
}

TEST_F(CollectionTest, EntriesKeepTheirFieldsAndComeBackByName) {
  const int32_t id = InsertCollection(path_, "set", -1);
  const int32_t other = InsertCollection(path_, "other", -1);
  const std::string sub = std::string("sub") + platform::PathDelim + platform::Utf8ToCp932(u8"表");
  TCRCBase in;
  for (const TFileInfo& e :
       {Entry("b.bin", 0xFFFFFFFFu, -1, CurrentSubDir()), Entry("a.bin", 0, 2147483647, ""),
        Entry("c.bin", 7, 0, sub), Entry("B.bin", 8, 1, "")}) {
    in.Add(&e);
  }
  EXPECT_TRUE(InsertCollectionEntries(path_, id, &in));
  EXPECT_TRUE(InsertCollectionEntries(path_, other, &in));
  EXPECT_TRUE(InsertCollectionEntries(path_, other, &in));  // the same names again are more entries
  EXPECT_FALSE(InsertCollectionEntries(path_, id, nullptr));
  TCRCBase empty;
  EXPECT_TRUE(InsertCollectionEntries(path_, id, &empty));
  EXPECT_EQ(Raw("SELECT COUNT(*) FROM collection_crcdata WHERE collectionid = " +
                std::to_string(other) + ";"),
            "8");
  EXPECT_EQ(Raw("SELECT crc FROM collection_crcdata WHERE filename = 'b.bin';"), "4294967295");

  TCRCBase out;
  const TFileInfo kept = Entry("kept.bin", 9, 9, "");
  out.Add(&kept);
  ASSERT_TRUE(SelectCollectionEntries(path_, id, &out));
  const std::string dot = CurrentSubDir();
  // SQLite's text order: bytes, so capitals first.
  EXPECT_EQ(Describe(out),
            "kept.bin|9|9||not stored\n"
            "B.bin|1|8||\n"
            "a.bin|2147483647|0||\n"
            "b.bin|-1|4294967295|" +
                dot +
                "|\n"
                "c.bin|0|7|" +
                sub + "|\n");
  EXPECT_FALSE(SelectCollectionEntries(path_, id, nullptr));
  TCRCBase none;
  EXPECT_TRUE(SelectCollectionEntries(path_, 12345, &none));
  EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(CollectionTest, DeleteEntriesByCRCTellsWhatIsLeft) {
  const int32_t id = InsertCollection(path_, "set", -1);
  const int32_t other = InsertCollection(path_, "other", -1);
  TCRCBase in;
  for (const TFileInfo& e : {Entry("a", 1, 1, ""), Entry("b", 2, 2, ""), Entry("c", 2, 3, ""),
                             Entry("d", 0xFFFFFFFFu, 4, "")}) {
    in.Add(&e);
  }
  InsertCollectionEntries(path_, id, &in);
  InsertCollectionEntries(path_, other, &in);

  TCRCBase by_crc;  // names and sizes do not matter
  for (const TFileInfo& e : {Entry("x", 2, 99, ""), Entry("y", 0xFFFFFFFFu, 0, "")}) {
    by_crc.Add(&e);
  }
  EXPECT_EQ(DeleteEntriesByCRC(path_, id, &by_crc), 1);
  EXPECT_EQ(DeleteEntriesByCRC(path_, id, nullptr), 1);
  EXPECT_EQ(DeleteEntriesByCRC(path_, id, &in), 0);  // empty now, but still there
  EXPECT_EQ(FindCollectionId(path_, "set"), id);
  EXPECT_EQ(DeleteEntriesByCRC(path_, other, nullptr), 4);
}

TEST_F(CollectionTest, ListingsSetOneLinePerId) {
  const int32_t a = InsertCollection(path_, "alpha", -1);
  const int32_t b = InsertCollection(path_, "beta", -1);
  ASSERT_TRUE(Raw("INSERT INTO collectionnames VALUES (0, 'zero', -1);").empty());
  ASSERT_TRUE(Raw("INSERT INTO collectionnames VALUES (-5, 'negative', -1);").empty());
  ASSERT_TRUE(Raw("INSERT INTO collectionnames VALUES (40, '', -1);").empty());

  NameValueList list;
  list.Add("keep=me");
  list.Add(std::to_string(a) + "=stale");
  list.Add("40=to be removed");
  ASSERT_TRUE(SelectAllCollections(path_, list));
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"keep=me", std::to_string(a) + "=alpha",
                                                    std::to_string(b) + "=beta"}));
}

TEST_F(CollectionTest, CategoriesGroupCollections) {
  const int32_t music = InsertCategory(path_, "music");
  const int32_t art = InsertCategory(path_, "art");
  ASSERT_GT(music, 0);
  ASSERT_GT(art, music);
  const int32_t x = InsertCollection(path_, "x", music);
  const int32_t y = InsertCollection(path_, "y", -1);
  const int32_t z = InsertCollection(path_, "z", art);
  UpdateCollectionCategory(path_, y, music);

  NameValueList categories;
  SelectCategories(path_, categories);
  EXPECT_EQ(categories.Lines(), (std::vector<std::string>{std::to_string(art) + "=art",
                                                          std::to_string(music) + "=music"}));
  NameValueList of_music;
  SelectCollectionsOfCategory(path_, music, of_music);
  EXPECT_EQ(of_music.Lines(),
            (std::vector<std::string>{std::to_string(x) + "=x", std::to_string(y) + "=y"}));

  // Without its collections: they stay, without a category.
  DeleteCategory(path_, music, false);
  NameValueList loose;
  SelectCollectionsOfCategory(path_, -1, loose);
  EXPECT_EQ(loose.Lines(),
            (std::vector<std::string>{std::to_string(x) + "=x", std::to_string(y) + "=y"}));

  // With them: their entries and folders go too, other collections stay.
  TCRCBase in;
  const TFileInfo e = Entry("f", 1, 1, "");
  in.Add(&e);
  InsertCollectionEntries(path_, z, &in);
  InsertCollectionEntries(path_, x, &in);
  StoreCollectionFolder(path_, z, "zdir");
  DeleteCategory(path_, art, true);
  EXPECT_EQ(FindCollectionId(path_, "z"), -1);
  EXPECT_EQ(FindCollectionId(path_, "x"), x);
  EXPECT_EQ(Raw("SELECT COUNT(*) FROM collection_crcdata;"), "1");
  EXPECT_EQ(SelectCollectionFolder(path_, z), "");
  categories.Clear();
  SelectCategories(path_, categories);
  EXPECT_EQ(categories.Count(), 0u);
}

TEST_F(CollectionTest, FolderIsOnePerCollectionAndGoesWithIt) {
  const int32_t id = InsertCollection(path_, "c", -1);
  EXPECT_EQ(SelectCollectionFolder(path_, id), "");
  const std::string folder = platform::Utf8ToCp932(u8"D:\\収集\\表ソ");
  StoreCollectionFolder(path_, id, "first");
  StoreCollectionFolder(path_, id, folder);
  EXPECT_EQ(SelectCollectionFolder(path_, id), folder);
  EXPECT_EQ(Raw("SELECT COUNT(*) FROM collectionfolder;"), "1");

  TCRCBase in;
  const TFileInfo e = Entry("f", 1, 1, "");
  in.Add(&e);
  InsertCollectionEntries(path_, id, &in);
  EXPECT_TRUE(DeleteCollection(path_, id));
  EXPECT_EQ(SelectCollectionFolder(path_, id), "");
  EXPECT_EQ(Raw("SELECT COUNT(*) FROM collection_crcdata;"), "0");
  EXPECT_EQ(FindCollectionId(path_, "c"), -1);
}

// SQLite gives the id of the newest collection out again once it is deleted. Entries
// sent for a deleted collection must be refused, or they would wait in the file and turn
// up as entries of the next collection that gets its id.
TEST_F(CollectionTest, EntriesForADeletedCollectionAreRefused) {
  TCRCBase in;
  const TFileInfo e = Entry("old.bin", 1, 1, "");
  in.Add(&e);
  const int32_t old_id = InsertCollection(path_, "old", -1);
  ASSERT_GT(old_id, 0);
  ASSERT_TRUE(DeleteCollection(path_, old_id));
  EXPECT_FALSE(InsertCollectionEntries(path_, old_id, &in));
  EXPECT_EQ(Raw("SELECT COUNT(*) FROM collection_crcdata;"), "0");
  EXPECT_FALSE(InsertCollectionEntries(path_, 12345, &in));  // never was one

  const int32_t new_id = InsertCollection(path_, "new", -1);
  ASSERT_EQ(new_id, old_id);  // the id is reused
  TCRCBase entries;
  ASSERT_TRUE(SelectCollectionEntries(path_, new_id, &entries));
  EXPECT_EQ(entries.GetCount(), 0);
}

// The check and the inserts are one transaction: a delete committed by another
// connection while the insert waits for the file is seen, and no entry is left behind.
TEST_F(CollectionTest, DeleteCommittedWhileEntriesWaitLeavesNone) {
  const int32_t id = InsertCollection(path_, "doomed", -1);
  ASSERT_GT(id, 0);
  TSQLiteDB other;
  ASSERT_TRUE(other.Open(path_, false));
  ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE;"));
  ASSERT_TRUE(other.Exec(FormatSQL("DELETE FROM collectionnames WHERE collectionid = %d;", {id})));
  auto inserted = std::async(std::launch::async, [&] {
    TCRCBase in;
    const TFileInfo e = Entry("late.bin", 1, 1, "");
    in.Add(&e);
    return InsertCollectionEntries(path_, id, &in);
  });
  // Time for the insert to reach the file and wait; if it has not yet, it starts after
  // the commit, which the test must pass all the same.
  EXPECT_EQ(inserted.wait_for(300ms), std::future_status::timeout);
  ASSERT_TRUE(other.Exec("COMMIT;"));
  EXPECT_FALSE(inserted.get());
  EXPECT_EQ(Raw("SELECT COUNT(*) FROM collection_crcdata;"), "0");
}

// A statement that compiles but is refused when it runs is a failure, not a success.
// Triggers stand in for whatever refuses a write (a full disk, a read-only file, a lock).
TEST_F(CollectionTest, RefusedWritesReportFailure) {
  const int32_t id = InsertCollection(path_, "c", -1);
  const int32_t cat = InsertCategory(path_, "k");
  for (const char* table : {"collectionnames", "collectioncategory", "collection_crcdata"}) {
    for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
      const std::string sql = "CREATE TRIGGER refuse_"s + event + "_" + table + " BEFORE " + event +
                              " ON " + table + " BEGIN SELECT RAISE(ABORT, 'refused'); END;";
      ASSERT_EQ(Raw(sql), "");
    }
  }
  EXPECT_EQ(InsertCollection(path_, "d", -1), -1);
  EXPECT_EQ(InsertCategory(path_, "d"), -1);
  EXPECT_FALSE(UpdateCollectionName(path_, id, "d"));
  EXPECT_FALSE(UpdateCategoryName(path_, cat, "d"));
  EXPECT_FALSE(DeleteCollection(path_, id));
  EXPECT_EQ(FindCollectionId(path_, "c"), id);

  // The entry loop stops at the first refused row; what came before stays committed.
  ASSERT_EQ(Raw("DROP TRIGGER refuse_INSERT_collection_crcdata;"), "");
  ASSERT_EQ(Raw("CREATE TRIGGER refuse_b BEFORE INSERT ON collection_crcdata WHEN "
                "NEW.filename = 'b' BEGIN SELECT RAISE(ABORT, 'refused'); END;"),
            "");
  TCRCBase in;
  for (const TFileInfo& e : {Entry("a", 1, 1, ""), Entry("b", 2, 2, ""), Entry("c", 3, 3, "")}) {
    in.Add(&e);
  }
  EXPECT_FALSE(InsertCollectionEntries(path_, id, &in));
  EXPECT_EQ(Raw("SELECT group_concat(filename) FROM collection_crcdata;"), "a");
}

// Files that are not a collection database give every operation its failure value and
// are left as they were.
TEST(CollectionBadFile, EveryOperationGivesItsFailureValue) {
  TempDir dir;
  const std::string no_tables = dir / "other.db";
  {
    TSQLiteDB db;
    ASSERT_TRUE(db.OpenOrCreate(no_tables));
    ASSERT_TRUE(db.Exec("CREATE TABLE unrelated(x);"));
  }
  std::string junk(4096, '\0');
  for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 7 + 3);
  const struct {
    const char* what;
    std::string path;
    std::optional<std::string> content;  // written first; none: no file
  } cases[] = {
      {"missing", dir / "missing.db", std::nullopt},
      {"empty", dir / "empty.db", ""},
      {"text", dir / "text.db", "hello, not a database\n"},
      {"junk", dir / "junk.db", junk},
      {"no tables", no_tables, std::nullopt},
      {"folder", dir.path(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.content) {
      ASSERT_TRUE(platform::WriteWholeFile(c.path, *c.content));
    }
    const auto before = platform::ReadWholeFile(c.path);

    TCRCBase list;
    const TFileInfo e = Entry("a", 1, 1, "");
    list.Add(&e);
    NameValueList names;
    EXPECT_EQ(InsertCollection(c.path, "a", -1), -1);
    EXPECT_FALSE(UpdateCollectionName(c.path, 1, "a"));
    EXPECT_FALSE(DeleteCollection(c.path, 1));
    EXPECT_FALSE(InsertCollectionEntries(c.path, 1, &list));
    EXPECT_FALSE(SelectCollectionEntries(c.path, 1, &list));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(DeleteEntriesByCRC(c.path, 1, &list), -1);
    EXPECT_EQ(FindCollectionId(c.path, "a"), -1);
    EXPECT_FALSE(SelectAllCollections(c.path, names));
    EXPECT_EQ(InsertCategory(c.path, "a"), -1);
    EXPECT_FALSE(UpdateCategoryName(c.path, 1, "a"));
    DeleteCategory(c.path, 1, true);
    DeleteCategory(c.path, 1, false);
    UpdateCollectionCategory(c.path, 1, 1);
    SelectCategories(c.path, names);
    SelectCollectionsOfCategory(c.path, -1, names);
    EXPECT_EQ(SelectCollectionFolder(c.path, 1), "");
    StoreCollectionFolder(c.path, 1, "x");
    EXPECT_EQ(names.Count(), 0u);

    if (c.content && !c.content->empty()) {
      // Not a database: not even CreateCollectionTables touches it.
      CreateCollectionTables(c.path);
      EXPECT_EQ(FindCollectionId(c.path, "a"), -1);
    }
    EXPECT_EQ(platform::ReadWholeFile(c.path), before);
  }
  // An empty file is an empty database: creating the tables makes it a collection file.
  CreateCollectionTables(dir / "empty.db");
  EXPECT_GT(InsertCollection(dir / "empty.db", "a", -1), 0);
}

// The operations' quiet failures cover what the database and the machine do, never a
// fault of the code: a statement whose values do not match its format must surface.
TEST(CollectionFailures, OnlyDatabaseAndRuntimeFailuresAreSilent) {
  EXPECT_EQ(Silently(-1, [] { return 7; }), 7);
  EXPECT_EQ(Silently(-1, []() -> int { throw std::runtime_error("disk I/O error"); }), -1);
  EXPECT_EQ(Silently(-1, []() -> int { throw EListError("Get:Out of bounds"); }), -1);
  EXPECT_EQ(Silently(-1, []() -> int { throw std::bad_alloc(); }), -1);
  EXPECT_NO_THROW(Silently([] { throw std::runtime_error("database is locked"); }));

  EXPECT_THROW(Silently(-1, [] { return int(FormatSQL("%d AND %d;", {1}).size()); }),
               std::logic_error);
  EXPECT_THROW(Silently(std::string(), [] { return FormatSQL("'%s';", {1}); }), std::logic_error);
  EXPECT_THROW(Silently([] { FormatSQL("%d;", {1, 2}); }), std::logic_error);
}

// What the operations do on a read-only file; "" when they read it and write nothing.
std::string ReadOnlyMismatches(const std::string& path, int32_t id) {
  std::string out;
  const auto expect = [&](bool ok, const char* what) {
    if (!ok) out += std::string(what) + "; ";
  };
  NameValueList names;
  TCRCBase entries;
  expect(SelectAllCollections(path, names) && names.Count() == 1, "list");
  expect(SelectCollectionEntries(path, id, &entries) && entries.GetCount() == 1, "entries");
  expect(InsertCollection(path, "d", -1) == -1, "insert");
  expect(!InsertCollectionEntries(path, id, &entries), "insert entries");
  expect(!UpdateCollectionName(path, id, "d"), "rename");
  expect(!DeleteCollection(path, id), "delete");
  expect(DeleteEntriesByCRC(path, id, &entries) == 1, "delete entries");
  expect(FindCollectionId(path, "c") == id, "still there");
  return out;
}

TEST(CollectionBadFile, ReadOnlyFileIsReadButNotWritten) {
  TempDir dir;
  const std::string path = dir / "ro.db";
  CreateCollectionTables(path);
  const int32_t id = InsertCollection(path, "c", -1);
  ASSERT_GT(id, 0);
  TCRCBase in;
  const TFileInfo e = Entry("f", 1, 1, "");
  in.Add(&e);
  InsertCollectionEntries(path, id, &in);
  namespace fs = std::filesystem;
  const fs::path native = dir.native() / "ro.db";
  fs::permissions(native, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // Windows will not delete a read-only file, so TempDir could not clean up.
  struct Restore {
    fs::path file;
    ~Restore() { fs::permissions(file, fs::perms::owner_write, fs::perm_options::add); }
  } restore{native};

  bool writable = false;
  {
    TSQLiteDB probe;  // takes the write lock without changing the file
    ASSERT_TRUE(probe.Open(path, false));
    writable = probe.Exec("BEGIN IMMEDIATE;");
  }
  if (!writable) {
    EXPECT_EQ(ReadOnlyMismatches(path, id), "");
    return;
  }
  // Permissions do not bind root: a child without its rights looks at the file instead.
  SelfProcess child({kChildReadOnlySwitch, ToHex(path), std::to_string(id)});
  const int rc = child.Wait();
  if (rc == kChildCannotDropRights) GTEST_SKIP() << "the file stays writable for this user";
  EXPECT_EQ(rc, 0);
}

}  // namespace

int RunChildReadOnly(int argc, char** argv) {
  if (argc < 2) return 2;
  if (!DropRootRights()) return kChildCannotDropRights;
  const std::string mismatches = ReadOnlyMismatches(FromHex(argv[0]), std::atoi(argv[1]));
  if (mismatches.empty()) return 0;
  std::fprintf(stderr, "read-only file: %s\n", mismatches.c_str());
  return 1;
}
