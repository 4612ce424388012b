/*
 * Manages foldercache.db, where folderlist holds the registered folders and filelist holds each
 * folder's cached files with size and CRC. Each method opens its own connection by path.
 * EnsureDatabase creates the file and schema and is called first by the methods that may be the
 * first to use the database. StartCache reads the folder's path, clears its cached files when
 * rebuilding, and hands the path to a TCreateFolderCacheThread that fills filelist. Removals group
 * their deletes between BEGIN and COMMIT.
 */
#include "kessel/foldercache.h"

#include "database/db_operate.h"
#include "database/sqlformat.h"
#include "platform/fs.h"

namespace kessel {

using database::FormatSQL;
using database::TFreeSQLiteResult;
using database::TSQLiteDB;

namespace {

// The indexes on crc and folderid serve the per-CRC and per-folder deletes and counts below.
constexpr std::string_view kSchema[] = {
    "CREATE TABLE folderlist(folderid INTEGER PRIMARY KEY, name TEXT, folderpath TEXT);",
    "CREATE TABLE filelist(fileid INTEGER, folderid INTEGER, filename TEXT, size INTEGER, crc "
    "INTEGER);",
    "CREATE INDEX idx_filelist_crc ON filelist(crc);",
    "CREATE INDEX idx_filelist_id ON filelist(fileid);",
    "CREATE INDEX idx_filelist_fldrid ON filelist(folderid);",
};
constexpr std::string_view kBegin = "BEGIN;";
constexpr std::string_view kCommit = "COMMIT;";

// Ids are formatted with %u, and the cast keeps the bit pattern: -1 becomes 4294967295.
uint32_t Unsigned(int32_t id) {
  return static_cast<uint32_t>(id);
}

}  // namespace

void FolderCache::EnsureDatabase() const {
  // Only a missing file leads to creation; an existing file is used as it is.
  if (platform::FileExists(DatabasePath)) return;
  TSQLiteDB db;
  if (!db.OpenOrCreate(DatabasePath)) return;
  for (const std::string_view sql : kSchema) db.Exec(sql);
}

std::vector<RegisteredFolder> FolderCache::LoadFolders() const {
  EnsureDatabase();
  std::vector<RegisteredFolder> folders;
  TSQLiteDB db;
  TFreeSQLiteResult rows;
  if (!db.Open(DatabasePath, false) ||
      !db.Exec("SELECT folderid,name,folderpath FROM folderlist;", &rows)) {
    return folders;
  }
  // Rows are read until Next returns zero or less.
  while (rows->Next() > 0) {
    folders.push_back({rows->GetInt(0), rows->GetText(1), rows->GetText(2)});
  }
  return folders;
}

FolderCache::RegisterResult FolderCache::RegisterFolder(const std::string& name,
                                                        const std::string& path,
                                                        int32_t& folder_id) const {
  // folder_id stays -1 on every return except Registered.
  folder_id = -1;
  EnsureDatabase();
  TSQLiteDB db;
  if (!db.Open(DatabasePath, false)) return RegisterResult::Failed;
  {
    TFreeSQLiteResult rows;
    // A path already in folderlist is not registered again; the comparison is against the stored
    // text exactly as given.
    if (db.Exec(
            FormatSQL("SELECT COUNT(folderid) FROM folderlist WHERE folderpath = '%s';", {path}),
            &rows) &&
        rows->Next() == 1 && rows->GetInt(0) > 0) {
      return RegisterResult::AlreadyRegistered;
    }
  }
  if (!db.Exec(
          FormatSQL("INSERT INTO folderlist(name,folderpath) VALUES ('%s','%s');", {name, path}))) {
    return RegisterResult::Failed;
  }
  // This insert's own id: MAX(folderid) could be another program's registration.
  folder_id = db.LastInsertRowId();
  return RegisterResult::Registered;
}

bool FolderCache::RenameFolder(int32_t folder_id, const std::string& name) const {
  EnsureDatabase();
  TSQLiteDB db;
  return db.Open(DatabasePath, false) &&
         db.Exec(FormatSQL("UPDATE folderlist SET name = '%s' WHERE folderid = %u;",
                           {name, Unsigned(folder_id)}));
}

std::string FolderCache::FolderPath(int32_t folder_id) const {
  TSQLiteDB db;
  TFreeSQLiteResult rows;
  if (!db.Open(DatabasePath, false) ||
      !db.Exec(FormatSQL("SELECT folderpath FROM folderlist WHERE folderid = %u;",
                         {Unsigned(folder_id)}),
               &rows) ||
      rows->Next() != 1) {
    return {};
  }
  return rows->GetText(0);
}

int64_t FolderCache::CachedFileCount(int32_t folder_id) const {
  TSQLiteDB db;
  TFreeSQLiteResult rows;
  if (!db.Open(DatabasePath, false) ||
      !db.Exec(FormatSQL("SELECT COUNT(fileid) FROM filelist WHERE folderid = %u;",
                         {Unsigned(folder_id)}),
               &rows) ||
      rows->Next() != 1) {
    return -1;
  }
  // The count passes through uint32_t into int64_t, so it is never negative and -1 remains free to
  // signal failure.
  return static_cast<uint32_t>(rows->GetInt(0));
}

std::unique_ptr<TCreateFolderCacheThread> FolderCache::StartCache(int32_t folder_id, bool rebuild,
                                                                  int workers,
                                                                  BuildTiming timing) const {
  EnsureDatabase();
  std::string path;
  {
    TSQLiteDB db;
    if (!db.Open(DatabasePath, false)) return nullptr;
    // With rebuild, the folder's cached files are deleted before the thread starts, so the thread
    // does not start from the old rows.
    if (rebuild) {
      db.Exec(FormatSQL("DELETE FROM filelist WHERE folderid = %u;", {Unsigned(folder_id)}));
    }
    TFreeSQLiteResult rows;
    if (db.Exec(FormatSQL("SELECT folderpath FROM folderlist WHERE folderid = %u;",
                          {Unsigned(folder_id)}),
                &rows) &&
        rows->Next() == 1) {
      path = rows->GetText(0);
    }
  }
  // An unknown folder id leaves the path empty, and no thread is started.
  if (path.empty()) return nullptr;
  // The connection above was closed when its scope ended; the thread gets the database path rather
  // than that connection.
  return std::make_unique<TCreateFolderCacheThread>(workers, rebuild, path, folder_id, DatabasePath,
                                                    timing);
}

void FolderCache::RemoveFolder(int32_t folder_id) const {
  TSQLiteDB db;
  if (!db.Open(DatabasePath, false)) return;
  // Both deletes run in one transaction: the folder's files first, then the folder's own row.
  db.Exec(kBegin);
  db.Exec(FormatSQL("DELETE FROM filelist WHERE folderid = %u;", {Unsigned(folder_id)}));
  db.Exec(FormatSQL("DELETE FROM folderlist WHERE folderid = %u;", {Unsigned(folder_id)}));
  db.Exec(kCommit);
}

void FolderCache::RemoveFilesByCRC(crclist::TCRCBase& list) const {
  if (list.GetCount() == 0) return;
  TSQLiteDB db;
  if (!db.Open(DatabasePath, false)) return;
  db.Exec(kBegin);
  // Rows are deleted by CRC alone, in every folder, so any cached file with a listed CRC is
  // removed.
  for (int i = 0; i < list.GetCount(); ++i) {
    db.Exec(FormatSQL("DELETE FROM filelist WHERE crc = %u;", {list.GetItem(i)->CRC}));
  }
  db.Exec(kCommit);
}

}  // namespace kessel
