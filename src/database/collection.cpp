/*
 * Stores CRC collections in an SQLite file. The file holds collection names with a category, each
 * collection's entries (file name, size, CRC, subfolder), the category names, and one destination
 * folder per collection. Every function opens its own connection on the path and builds its SQL
 * with FormatSQL. Each runs its work through Silently, which is passed -1, false or an empty
 * string as the value for failure. Changes that span several tables run between BEGIN and COMMIT
 * so that they land together. CreateCollectionTables has to run first, because it is what gives
 * the other functions their tables.
 */
#include "database/collection.h"

#include <optional>
#include <string_view>
#include <utility>

#include "database/db_operate.h"
#include "database/silently.h"
#include "database/sqlformat.h"

namespace database {

using crclist::TCRCBase;
using crclist::TFileInfo;

namespace {

// The schema, in this order: the tables through one connection, the folder table and the
// indexes through a second. A statement whose table or index exists fails and is
// skipped, which is how a file made before destination folders gets only what it lacks.
constexpr std::string_view kTables[] = {
    "CREATE TABLE collection_crcdata(filename TEXT NOT NULL, crc INTEGER, size INTEGER, "
    "collectionid INTEGER,subdir TEXT);",
    "CREATE TABLE collectionnames(collectionid INTEGER PRIMARY KEY, collectionname TEXT NOT "
    "NULL, categoryid INTEGER DEFAULT -1);",
    "CREATE TABLE collectioncategory(categoryid INTEGER PRIMARY KEY, categoryname TEXT NOT "
    "NULL);",
};
// Run through a second connection opened with Open rather than OpenOrCreate; by then the first
// connection has created the file.
constexpr std::string_view kFolderTableAndIndexes[] = {
    "CREATE TABLE collectionfolder(collectionid INTEGER PRIMARY KEY,foldername TEXT);",
    "CREATE INDEX idx_collectionfolder ON collectionfolder(collectionid);",
    "CREATE INDEX idx_collection_crcdata_id ON collection_crcdata(collectionid,crc);",
    "CREATE INDEX idx_collection_crcdata_filename ON collection_crcdata(filename);",
    "CREATE INDEX idx_collectionnames_collectionid ON collectionnames(collectionid);",
    "CREATE INDEX idx_collectionnames_categoryid ON collectionnames(categoryid);",
};

// A plain BEGIN takes no lock until the first statement touches the file, whereas BEGIN IMMEDIATE
// takes the write lock at once.
constexpr std::string_view kBegin = "BEGIN;";
constexpr std::string_view kBeginImmediate = "BEGIN IMMEDIATE;";
constexpr std::string_view kCommit = "COMMIT;";

// Runs the query and sets one "id=name" line per row; true when every row was read.
bool ListIdsAndNames(TSQLiteDB& db, const std::string& sql, int id_column, int name_column,
                     NameValueList& list) {
  TFreeSQLiteResult rows;
  if (!db.Exec(sql, &rows)) return false;
  int step;
  while ((step = rows->Next()) > 0) {
    // The id becomes the name and the text the value, whichever column each one sits in. The
    // column indexes let the callers' SELECTs list the columns in either order.
    list.SetValue(std::to_string(rows->GetInt(id_column)), rows->GetText(name_column));
  }
  return step == 0;
}

// What read takes from the first row, if there is one.
template <typename Read>
auto FirstValue(TSQLiteDB& db, const std::string& sql, Read read)
    -> std::optional<decltype(read(std::declval<TSQLiteResult&>()))> {
  TFreeSQLiteResult rows;
  // Only an actual row counts: an empty result and a failed step both give nullopt.
  if (!db.Exec(sql, &rows) || rows->Next() != 1) return std::nullopt;
  return read(*rows);
}

// Runs an INSERT; the new row's id, or -1.
int32_t InsertAndGetId(const std::string& path, const std::string& sql) {
  TSQLiteDB db;
  if (!db.Open(path, false) || !db.Exec(sql)) return -1;
  // Read on the same connection right after the insert; collectionid and categoryid are INTEGER
  // PRIMARY KEY columns, so the row id is the new id.
  return db.LastInsertRowId();
}

// Runs one statement; true when it ran.
bool RunOne(const std::string& path, const std::string& sql) {
  TSQLiteDB db;
  return db.Open(path, false) && db.Exec(sql);
}

}  // namespace

void CreateCollectionTables(const std::string& path) {
  Silently([&] {
    {
      // The braces close this connection before the second one opens.
      TSQLiteDB db;
      if (!db.OpenOrCreate(path)) return;
      // Results are ignored on purpose, so a table that already exists does not stop the ones
      // after it from being created.
      for (const std::string_view sql : kTables) db.Exec(sql);
    }
    TSQLiteDB db;
    if (!db.Open(path, false)) return;
    for (const std::string_view sql : kFolderTableAndIndexes) db.Exec(sql);
  });
}

int32_t InsertCollection(const std::string& path, const std::string& name, int32_t category_id) {
  return Silently(-1, [&] {
    // The name is spliced in through '%s' by FormatSQL; a category of -1 matches the schema's
    // default for "no category".
    return InsertAndGetId(
        path, FormatSQL("INSERT INTO collectionnames (collectionname,categoryid) values ('%s',%d);",
                        {name, category_id}));
  });
}

bool UpdateCollectionName(const std::string& path, int32_t collection_id, const std::string& name) {
  return Silently(false, [&] {
    return RunOne(
        path, FormatSQL("UPDATE collectionnames SET collectionname = '%s' WHERE collectionid = %d;",
                        {name, collection_id}));
  });
}

bool DeleteCollection(const std::string& path, int32_t collection_id) {
  return Silently(false, [&] {
    TSQLiteDB db;
    if (!db.Open(path, false)) return false;
    db.Exec(kBegin);
    db.Exec(FormatSQL("DELETE FROM collection_crcdata WHERE collectionid = %d;", {collection_id}));
    // Only the names delete decides the result; the entries delete may remove nothing when the
    // collection has no entries.
    const bool deleted =
        db.Exec(FormatSQL("DELETE FROM collectionnames WHERE collectionid = %d;", {collection_id}));
    // A file from before destination folders has no folder table; that is no failure.
    db.Exec(FormatSQL("DELETE FROM collectionfolder WHERE collectionid = %d;", {collection_id}));
    const bool committed = db.Exec(kCommit);
    // For example, if the names delete succeeds but COMMIT fails, the result is false.
    return deleted && committed;
  });
}

bool InsertCollectionEntries(const std::string& path, int32_t collection_id, TCRCBase* list) {
  // A null list is refused before the file is opened.
  if (list == nullptr) return false;
  return Silently(false, [&] {
    TSQLiteDB db;
    if (!db.Open(path, false)) return false;
    const std::string find =
        FormatSQL("SELECT 1 FROM collectionnames WHERE collectionid = %d;", {collection_id});
    const auto exists = [&] {
      // The reader ignores the row, so only whether a first row exists matters.
      return FirstValue(db, find, [](TSQLiteResult&) { return true; }).has_value();
    };
    // Without the collection the file is left as it is: even a write transaction that
    // writes nothing would turn an empty file into a database.
    if (!exists()) return false;
    // The write lock from the start, and the check made again under it: in a plain
    // transaction another program could still delete the collection between the check
    // and the first insert (and a transaction that reads before it writes can meet
    // another writer in a deadlock that SQLite breaks by refusing one of them at once).
    if (!db.Exec(kBeginImmediate)) return false;
    // If this second check finds nothing, the loop never runs, but COMMIT still ends the
    // transaction that was opened.
    bool stored = exists();
    // The loop stops at the first insert that fails. The rows inserted before it remain in the
    // transaction that COMMIT then ends.
    for (int i = 0; stored && i < list->GetCount(); ++i) {
      const TFileInfo* e = list->GetItem(i);
      // The CRC goes through "%u" so values past 0x7FFFFFFF are stored positive, for example
      // 0xFFFFFFFF as 4294967295; the size goes through "%d".
      const std::string sql = FormatSQL(
          "INSERT INTO collection_crcdata (collectionid,filename,size,crc,subdir) values "
          "(%d,'%s',%d,%u,'%s');",
          {collection_id, e->FileName, e->Size, e->CRC, e->SubDir});
      stored = db.Exec(sql);
    }
    const bool committed = db.Exec(kCommit);
    return stored && committed;
  });
}

bool SelectCollectionEntries(const std::string& path, int32_t collection_id, TCRCBase* list) {
  if (list == nullptr) return false;
  return Silently(false, [&] {
    TSQLiteDB db;
    if (!db.Open(path, false)) return false;
    TFreeSQLiteResult rows;
    if (!db.Exec(FormatSQL("SELECT filename,size,crc,subdir FROM collection_crcdata WHERE "
                           "collectionid = %u ORDER BY filename;",
                           {collection_id}),
                 &rows)) {
      return false;
    }
    int step;
    while ((step = rows->Next()) > 0) {
      TFileInfo info;
      info.FileName = rows->GetText(0);
      info.Size = rows->GetInt(1);
      // The cast turns a negative 32-bit reading back into the CRC's bits, so -1 becomes
      // 0xFFFFFFFF.
      info.CRC = static_cast<uint32_t>(rows->GetInt(2));
      info.SubDir = rows->GetText(3);
      list->Add(&info);
    }
    // A failed step returns false, yet the rows added before the failure stay in the list.
    return step == 0;
  });
}

// Returns the number of entries the collection has left, or -1 when the file cannot be opened or
// the count cannot be read; the results of the individual deletes are not checked.
int32_t DeleteEntriesByCRC(const std::string& path, int32_t collection_id, TCRCBase* list) {
  return Silently(-1, [&] {
    TSQLiteDB db;
    if (!db.Open(path, false)) return -1;
    db.Exec(kBegin);
    // Each listed CRC removes every entry of the collection that has that CRC, duplicates
    // included. A null list deletes nothing but still gets the count.
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
      db.Exec(FormatSQL("DELETE FROM collection_crcdata WHERE collectionid = %d AND crc = %u;",
                        {collection_id, list->GetItem(i)->CRC}));
    }
    db.Exec(kCommit);
    // Counted after COMMIT, so the result reflects the deletions.
    return FirstValue(db,
                      FormatSQL("SELECT COUNT(collectionid) FROM collection_crcdata WHERE "
                                "collectionid = %d;",
                                {collection_id}),
                      [](TSQLiteResult& row) { return row.GetInt(0); })
        .value_or(-1);
  });
}

int32_t FindCollectionId(const std::string& path, const std::string& name) {
  // An empty name is answered with -1 without opening the file.
  if (name.empty()) return -1;
  return Silently(-1, [&] {
    TSQLiteDB db;
    if (!db.Open(path, false)) return -1;
    // If several collections share the name, the query's first row wins; there is no ORDER BY, so
    // SQLite decides which row comes first.
    return FirstValue(
               db,
               FormatSQL("SELECT collectionid FROM collectionnames WHERE collectionname = '%s';",
                         {name}),
               [](TSQLiteResult& row) { return row.GetInt(0); })
        .value_or(-1);
  });
}

bool SelectAllCollections(const std::string& path, NameValueList& list) {
  return Silently(false, [&] {
    TSQLiteDB db;
    return db.Open(path, false) &&
           ListIdsAndNames(
               db,
               "SELECT collectionname,collectionid FROM collectionnames WHERE collectionid > 0;", 1,
               0, list);
  });
}

int32_t InsertCategory(const std::string& path, const std::string& name) {
  return Silently(-1, [&] {
    return InsertAndGetId(
        path, FormatSQL("INSERT INTO collectioncategory (categoryname) values ('%s');", {name}));
  });
}

bool UpdateCategoryName(const std::string& path, int32_t category_id, const std::string& name) {
  return Silently(false, [&] {
    return RunOne(
        path, FormatSQL("UPDATE collectioncategory SET categoryname = '%s' WHERE categoryid = %d;",
                        {name, category_id}));
  });
}

void DeleteCategory(const std::string& path, int32_t category_id, bool with_collections) {
  Silently([&] {
    TSQLiteDB db;
    if (!db.Open(path, false)) return;
    db.Exec(kBegin);
    // The entries and folders go first because their subqueries read collectionnames, which would
    // already be empty for this category if it were deleted first.
    if (with_collections) {
      db.Exec(
          FormatSQL("DELETE FROM collection_crcdata WHERE collectionid IN (SELECT "
                    "collectionid FROM collectionnames WHERE categoryid = %d);",
                    {category_id}));
      db.Exec(
          FormatSQL("DELETE FROM collectionfolder WHERE collectionid IN (SELECT collectionid "
                    "FROM collectionnames WHERE categoryid = %d);",
                    {category_id}));
      db.Exec(FormatSQL("DELETE FROM collectionnames WHERE categoryid = %d;", {category_id}));
    } else {
      // The collections are kept and moved to -1, the same "no category" value the schema uses as
      // its default.
      db.Exec(FormatSQL("UPDATE collectionnames SET categoryid = -1 WHERE categoryid = %d;",
                        {category_id}));
    }
    // The category row itself is removed in both branches.
    db.Exec(FormatSQL("DELETE FROM collectioncategory WHERE categoryid = %d;", {category_id}));
    db.Exec(kCommit);
  });
}

void UpdateCollectionCategory(const std::string& path, int32_t collection_id, int32_t category_id) {
  Silently([&] {
    RunOne(path, FormatSQL("UPDATE collectionnames SET categoryid = %d WHERE collectionid = %d;",
                           {category_id, collection_id}));
  });
}

void SelectCategories(const std::string& path, NameValueList& list) {
  Silently([&] {
    TSQLiteDB db;
    if (!db.Open(path, false)) return;
    ListIdsAndNames(db,
                    "SELECT categoryid,categoryname FROM collectioncategory ORDER BY categoryname;",
                    0, 1, list);
  });
}

void SelectCollectionsOfCategory(const std::string& path, int32_t category_id,
                                 NameValueList& list) {
  Silently([&] {
    TSQLiteDB db;
    if (!db.Open(path, false)) return;
    ListIdsAndNames(db,
                    FormatSQL("SELECT collectionid,collectionname FROM collectionnames WHERE "
                              "categoryid = %d ORDER BY collectionname;",
                              {category_id}),
                    0, 1, list);
  });
}

std::string SelectCollectionFolder(const std::string& path, int32_t collection_id) {
  return Silently(std::string(), [&] {
    TSQLiteDB db;
    if (!db.Open(path, false)) return std::string();
    // An empty string comes back when the collection has no folder row, and also when the file has
    // no folder table.
    return FirstValue(db,
                      FormatSQL("SELECT foldername FROM collectionfolder WHERE collectionid = %d;",
                                {collection_id}),
                      [](TSQLiteResult& row) { return row.GetText(0); })
        .value_or(std::string());
  });
}

void StoreCollectionFolder(const std::string& path, int32_t collection_id,
                           const std::string& folder) {
  Silently([&] {
    // collectionid is the primary key, so storing again replaces the folder and each collection
    // keeps at most one row.
    RunOne(path, FormatSQL("INSERT OR REPLACE INTO collectionfolder (collectionid,foldername) "
                           "VALUES (%d,'%s');",
                           {collection_id, folder}));
  });
}

}  // namespace database
