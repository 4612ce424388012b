/*
 * Tests how dupvault sets up its databases. PrepareDatabases creates download.db with its schema,
 * CreateOrConvertDownloadDB converts an old-format dlfile.db in batches while reporting progress,
 * and MoveOldDatabases brings old files over from the plug-in folder. The helpers read each file
 * through a separate TSQLiteDB connection, so they see only what has been committed.
 */
#include "dupvault/dbman.h"

#include <gtest/gtest.h>

#include "database/collection.h"
#include "database/db_operate.h"
#include "fixture.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"

using dupvault::TDatabasePaths;

namespace {

// Turns a UTF-8 literal into the code page 932 bytes that these tests use for names.
std::string Cp932(const char8_t* s) {
  return platform::Utf8ToCp932(s);
}

// The names of the tables and indexes of a database file.
std::vector<std::string> SchemaObjects(const std::string& path) {
  std::vector<std::string> names;
  database::TSQLiteDB db;
  database::TFreeSQLiteResult rows;
  // Objects whose names start with sqlite, such as automatic indexes, are left out; a file that
  // cannot be opened gives an empty list.
  if (db.Open(path, false) &&
      db.Exec("SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite%' ORDER BY name;", &rows))
    while (rows->Next() > 0) names.push_back(rows->GetText(0));
  return names;
}

// Gives -1 when the file does not open, the table is missing or no row comes back, so a failure
// never passes for a count of 0.
int CountRows(const std::string& path, const std::string& table) {
  database::TSQLiteDB db;
  database::TFreeSQLiteResult rows;
  if (!db.Open(path, false) || !db.Exec("SELECT COUNT(*) FROM " + table + ";", &rows) ||
      rows->Next() != 1)
    return -1;
  return rows->GetInt(0);
}

// What the conversion window is told, and how many rows another connection sees as
// committed at each report.
class RecordingProgress : public dupvault::IConvertProgress {
 public:
  explicit RecordingProgress(std::string path) : path_(std::move(path)) {}
  void Show() override { calls.push_back("show"); }
  void Repaint() override { calls.push_back("repaint"); }
  void Close() override { calls.push_back("close"); }
  // Each report opens a connection of its own, so "committed" counts only rows the conversion had
  // committed at that moment, not those in its open transaction.
  void Report(int percent, int count, int total) override {
    calls.push_back("report " + std::to_string(percent) + " " + std::to_string(count) + " " +
                    std::to_string(total) + " committed " +
                    std::to_string(CountRows(path_, "dlfile_crcdata")));
  }
  std::vector<std::string> calls;

 private:
  std::string path_;
};

TEST(DownloadDB, CreatedOnceWithItsSchema) {
  TempDir dir;
  const auto paths = TDatabasePaths::In(dir.path());
  LogLines log;
  const dupvault::TLogFn to_log = [&](const std::string& l) { log.Add(l); };
  // A null progress is allowed here.
  dupvault::PrepareDatabases(paths, to_log, nullptr);
  EXPECT_EQ(SchemaObjects(paths.DownloadPath),
            (std::vector<std::string>{"dlfile_crcdata", "idx_dlfile_crcdata", "idx_dlfile_dlday",
                                      "idx_filename"}));
  EXPECT_TRUE(platform::FileExists(paths.StaticPath));
  EXPECT_EQ(log.Take(), std::vector<std::string>{"重複ファイルデータベースを作成しました."});
  // A second call on files that already exist logs nothing.
  dupvault::PrepareDatabases(paths, to_log, nullptr);
  EXPECT_TRUE(log.Take().empty());
  // Nothing happens without a folder.
  dupvault::PrepareDatabases(TDatabasePaths::In(""), to_log, nullptr);
  EXPECT_TRUE(log.Take().empty());
}

TEST(DownloadDB, OldFormatConvertedInBatchesOf100) {
  TempDir dir;
  const auto paths = TDatabasePaths::In(dir.path());
  const std::string folder = platform::IncludeTrailingPathDelimiter(dir.path());
  // 250 old rows, stored under a folder whose name holds an apostrophe and a 0x5C trail byte, to
  // test quoting and path handling.
  MakeOldDownloadDB(dir / "dlfile.db", 250, folder + Cp932(u8"表'ソ") + platform::PathDelim);
  LogLines log;
  RecordingProgress progress(paths.DownloadPath);
  dupvault::CreateOrConvertDownloadDB(
      paths, [&](const std::string& l) { log.Add(l); }, &progress);

  EXPECT_EQ(log.Take(), (std::vector<std::string>{"重複ファイルデータベースを作成しました.",
                                                  "旧型のデータベースを変換しています."}));
  // A report comes before each batch of 100, at counts 0, 100 and 200; 100 of 250 gives 40
  // percent. Each committed count equals its count, so every batch is committed before the next
  // report, and no report comes at 250.
  EXPECT_EQ(progress.calls,
            (std::vector<std::string>{"show", "repaint", "repaint", "report 0 0 250 committed 0",
                                      "report 40 100 250 committed 100",
                                      "report 80 200 250 committed 200", "close"}));
  const auto rows = DownloadRows(paths.DownloadPath);
  ASSERT_EQ(rows.size(), 250u);
  const std::string first = folder + Cp932(u8"表'ソ") + platform::PathDelim + "file1.r1";
  EXPECT_EQ(rows[0], (DownloadRow{40001, first, "file1.r1", ".r1", 4000000001u, 0}));
  EXPECT_EQ(rows[249].dlday, 40250);
  EXPECT_EQ(rows[249].fileext, ".r5");
  // After a full conversion the old file is deleted.
  EXPECT_FALSE(platform::FileExists(dir / "dlfile.db"));
}

// The old file goes only after every row was stored; otherwise it stays for another try.
TEST(DownloadDB, AConversionThatLosesRowsKeepsTheOldFile) {
  struct Case {
    const char* what;
    void (*make)(const TempDir&);
  } cases[] = {
      {"download.db without its table",
       [](const TempDir& d) {
         // download.db exists but lacks dlfile_crcdata, so no row can go in.
         RunSQL(d / "download.db", {"CREATE TABLE other(x);"});
         MakeOldDownloadDB(d / "dlfile.db", 5, "");
       }},
      {"dlfile.db that is no database",
       [](const TempDir& d) {
         // 4096 bytes of 'x' make no SQLite file.
         ASSERT_TRUE(platform::WriteWholeFile(d / "dlfile.db", std::string(4096, 'x')));
       }},
      {"dlfile.db without the old table",
       [](const TempDir& d) { RunSQL(d / "dlfile.db", {"CREATE TABLE x(y);"}); }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    c.make(dir);
    const auto before = platform::ReadWholeFile(dir / "dlfile.db");
    RecordingProgress progress(dir / "download.db");
    dupvault::CreateOrConvertDownloadDB(TDatabasePaths::In(dir.path()), nullptr, &progress);
    // The old file must stay byte for byte as it was.
    EXPECT_EQ(platform::ReadWholeFile(dir / "dlfile.db"), before) << c.what;
    // The progress window is closed even when the conversion fails.
    EXPECT_EQ(progress.calls.back(), "close") << c.what;
  }
}

TEST(OldDatabases, MovedFromThePluginFolder) {
  TempDir module, db;
  const auto paths = TDatabasePaths::In(db.path());
  MakeOldDownloadDB(module / "dlfile.db", 3, "");
  // An old static.db: collections with names to quote, entries of any size.
  const std::string old_static = module / "static.db";
  AddStaticCollection(old_static, "O'Brien", {{"a'b.rar", 4294967295u, 10}, {"c.rar", 2, 20}});
  AddStaticCollection(old_static, Cp932(u8"表示ソフト"), {{Cp932(u8"ソ.mkv"), 3, 30}});
  // The new static.db already has a collection; ids are chosen anew.
  AddStaticCollection(paths.StaticPath, "existing", {{"e.rar", 9, 9}});
  LogLines log;
  dupvault::MoveOldDatabases(module.path(), paths, [&](const std::string& l) { log.Add(l); });

  EXPECT_EQ(log.Take(),
            (std::vector<std::string>{"旧バージョンのダウンロードファイルDBを移動しました",
                                      "旧バージョンの固定DBを移動しました"}));
  EXPECT_FALSE(platform::FileExists(module / "dlfile.db"));
  EXPECT_FALSE(platform::FileExists(module / "static.db"));
  // dlfile.db is moved in its old format; it is not converted here.
  EXPECT_EQ(SchemaObjects(db / "dlfile.db"),
            (std::vector<std::string>{"dlfile_crcdata", "idx_dlfile_crcdata"}));
  database::NameValueList names;
  ASSERT_TRUE(database::SelectAllCollections(paths.StaticPath, names));
  // The existing collection plus the two moved ones.
  ASSERT_EQ(names.Count(), 3u);
  const int32_t obrien = database::FindCollectionId(paths.StaticPath, "O'Brien");
  crclist::TCRCBase entries;
  ASSERT_TRUE(database::SelectCollectionEntries(paths.StaticPath, obrien, &entries));
  ASSERT_EQ(entries.GetCount(), 2);
  EXPECT_EQ(entries.GetItem(0)->FileName, "a'b.rar");
  EXPECT_EQ(entries.GetItem(0)->CRC, 4294967295u);
  EXPECT_EQ(entries.GetItem(0)->Size, -1);  // sizes were not known then
  EXPECT_EQ(entries.GetItem(0)->SubDir, "");
  crclist::TCRCBase so;
  ASSERT_TRUE(database::SelectCollectionEntries(
      paths.StaticPath, database::FindCollectionId(paths.StaticPath, Cp932(u8"表示ソフト")), &so));
  ASSERT_EQ(so.GetCount(), 1);
  EXPECT_EQ(so.GetItem(0)->FileName, Cp932(u8"ソ.mkv"));
}

// The plug-in's folder can be the database folder: nothing may be moved onto itself (a
// copy of static.db into itself followed by the delete of "the old one" would delete the
// only one).
TEST(OldDatabases, NothingMovesOntoItself) {
  TempDir dir;
  MakeOldDownloadDB(dir / "dlfile.db", 3, "");
  AddStaticCollection(dir / "static.db", "mine", {{"a.rar", 1, 1}});
  // The same folder spelled two ways, the second ending in ".", so telling it apart from the
  // database folder must not rest on the text of the path.
  for (const std::string& spelling :
       {dir.path(),
        platform::IncludeTrailingPathDelimiter(dir.path()) + "." + platform::PathDelim}) {
    LogLines log;
    dupvault::MoveOldDatabases(spelling, TDatabasePaths::In(dir.path()),
                               [&](const std::string& l) { log.Add(l); });
    EXPECT_TRUE(log.Take().empty());
    // Unchanged counts show that nothing was copied onto itself or deleted.
    EXPECT_EQ(CountRows(dir / "static.db", "collection_crcdata"), 1);
    EXPECT_EQ(CountRows(dir / "dlfile.db", "dlfile_crcdata"), 3);
  }
}

// A copy that fails keeps the old static.db, and leaves nothing half copied in the new one.
TEST(OldDatabases, AFailedCopyKeepsTheOldStaticDB) {
  struct Case {
    const char* what;
    void (*make)(const std::string& old_static);
  } cases[] = {
      {"not a database",
       [](const std::string& p) {
         ASSERT_TRUE(platform::WriteWholeFile(p, std::string(8192, 'z')));
       }},
      {"a name that cannot be stored, after one that can",
       [](const std::string& p) {
         AddStaticCollection(p, "first", {{"a.rar", 1, 1}});
         // A good collection comes first, so the copy fails partway through.
         RunSQL(p, {"INSERT INTO collectionnames (collectionname) VALUES (CAST(x'41004200' AS "
                    "TEXT));"});
       }},
  };
  for (const Case& c : cases) {
    TempDir module, db;
    c.make(module / "static.db");
    const auto before = platform::ReadWholeFile(module / "static.db");
    LogLines log;
    dupvault::MoveOldDatabases(module.path(), TDatabasePaths::In(db.path()),
                               [&](const std::string& l) { log.Add(l); });
    // A failed move logs nothing.
    EXPECT_TRUE(log.Take().empty()) << c.what;
    EXPECT_EQ(platform::ReadWholeFile(module / "static.db"), before) << c.what;
    // The new static.db holds no collection names, so the partial copy was undone.
    EXPECT_EQ(CountRows(db / "static.db", "collectionnames"), 0) << c.what;
  }
}

}  // namespace
