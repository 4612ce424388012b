#include "dupvault/dbman.h"

#include <cstdint>
#include <optional>

#include "database/collection.h"
#include "database/db_operate.h"
#include "database/silently.h"
#include "database/sqlformat.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/shell.h"
#include "platform/text.h"

namespace dupvault {

using database::FormatSQL;
using database::TFreeSQLiteResult;
using database::TSQLiteDB;

namespace {

constexpr std::string_view kDownloadSchema[] = {
    "CREATE TABLE dlfile_crcdata(dlday integer,fullpath text NOT NULL,filename text NOT "
    "NULL,fileext text, crc integer, size integer);",
    "CREATE INDEX idx_dlfile_crcdata ON dlfile_crcdata(crc,size);",
    "CREATE INDEX idx_dlfile_dlday ON dlfile_crcdata(dlday);",
    "CREATE INDEX idx_filename ON dlfile_crcdata(filename);",
};

// The file check asks static.db by CRC and size, which none of the collection indexes
// serves: without this one every miss reads the whole table. kessel's queries are
// unaffected by an index more.
constexpr std::string_view kStaticCheckIndex =
    "CREATE INDEX IF NOT EXISTS idx_collection_crcdata_crc ON collection_crcdata(crc,size);";

void Log(const TLogFn& log, std::u8string_view line) {
  if (log) log(platform::Utf8ToCp932(line));
}

// What read takes from the first row of a query, if there is one.
template <typename Read>
auto FirstValue(TSQLiteDB& db, std::string_view sql, Read read)
    -> std::optional<decltype(read(std::declval<database::TSQLiteResult&>()))> {
  TFreeSQLiteResult rows;
  if (!db.Exec(sql, &rows) || rows->Next() != 1) return std::nullopt;
  return read(*rows);
}

// Copies the rows of the old file into the new one; true when every row was read and
// stored.
bool ConvertRows(TSQLiteDB& old_db, TSQLiteDB& new_db, IConvertProgress* progress) {
  new_db.Exec("BEGIN");
  const int32_t total = FirstValue(old_db, "SELECT COUNT(crc) FROM dlfile_crcdata;", [](auto& r) {
                          return r.GetInt(0);
                        }).value_or(0);
  if (progress) {
    progress->Repaint();
    progress->Report(0, 0, total);
  }
  TFreeSQLiteResult rows;
  if (!old_db.Exec("SELECT dlday,filename,crc FROM dlfile_crcdata;", &rows)) {
    new_db.Exec("COMMIT");
    return false;
  }
  bool stored = true;
  int32_t count = 0;
  int step;
  while ((step = rows->Next()) > 0) {
    const std::string path = rows->GetText(1);
    stored &= new_db.Exec(FormatSQL(
        "INSERT INTO dlfile_crcdata (dlday,fullpath,filename,fileext,crc,size) VALUES "
        "(%d,'%s','%s','%s',%u,%u);",
        {rows->GetInt(0), path, platform::ExtractFileName(path), platform::ExtractFileExt(path),
         static_cast<uint32_t>(rows->GetInt(2)), uint32_t{0}}));
    if (++count % 100 == 0) {
      stored &= new_db.Exec("COMMIT;");
      new_db.Exec("BEGIN;");
      if (total > 0 && progress)
        progress->Report(static_cast<int>(int64_t{count} * 100 / total), count, total);
    }
  }
  rows.reset();
  return new_db.Exec("COMMIT") && stored && step == 0;
}

}  // namespace

TDatabasePaths TDatabasePaths::In(const std::string& folder) {
  TDatabasePaths p;
  if (folder.empty()) return p;
  p.DBFolder = platform::IncludeTrailingPathDelimiter(folder);
  p.StaticPath = p.DBFolder + kStaticDBName;
  p.DownloadPath = p.DBFolder + kDownloadDBName;
  return p;
}

void CreateOrConvertDownloadDB(const TDatabasePaths& paths, const TLogFn& log,
                               IConvertProgress* progress) {
  if (!paths.Known()) return;
  database::Silently([&] {
    if (!platform::FileExists(paths.DownloadPath)) {
      TSQLiteDB db;
      if (!db.OpenOrCreate(paths.DownloadPath)) return;
      for (const std::string_view sql : kDownloadSchema) db.Exec(sql);
      db.Close();
      Log(log, u8"重複ファイルデータベースを作成しました.");
    }
    const std::string old_path = paths.DBFolder + kOldDownloadDBName;
    if (!platform::FileExists(old_path)) return;

    TSQLiteDB new_db;
    if (!new_db.Open(paths.DownloadPath, false)) return;
    new_db.Exec("PRAGMA synchronous = OFF;");
    Log(log, u8"旧型のデータベースを変換しています.");
    if (progress) {
      progress->Show();
      progress->Repaint();
    }
    bool converted = false;
    {
      TSQLiteDB old_db;
      if (old_db.Open(old_path, false)) converted = ConvertRows(old_db, new_db, progress);
    }
    // A conversion that lost rows keeps the old file for another try.
    if (converted) platform::DeleteFile(old_path);
    if (progress) progress->Close();
  });
}

void PrepareDatabases(const TDatabasePaths& paths, const TLogFn& log, IConvertProgress* progress) {
  if (!paths.Known()) return;
  database::CreateCollectionTables(paths.StaticPath);
  database::Silently([&] {
    TSQLiteDB db;
    if (db.Open(paths.StaticPath, false)) db.Exec(kStaticCheckIndex);
  });
  CreateOrConvertDownloadDB(paths, log, progress);
}

namespace {

// Every collection of the old static.db with its entries into the new one, in one
// transaction: a copy that fails part way leaves nothing behind, so the next start can
// try again without doubling what was copied.
bool CopyCollections(const std::string& old_path, const std::string& new_path) {
  TSQLiteDB old_db, new_db;
  if (!old_db.Open(old_path, false) || !new_db.Open(new_path, false)) return false;
  TFreeSQLiteResult names;
  if (!new_db.Exec("BEGIN;") ||
      !old_db.Exec("SELECT collectionid, collectionname FROM collectionnames;", &names))
    return false;
  int step;
  while ((step = names->Next()) > 0) {
    const int32_t old_id = names->GetInt(0);
    if (!new_db.Exec(FormatSQL("INSERT INTO collectionnames (collectionname) VALUES ('%s');",
                               {names->GetText(1)})))
      return false;
    const auto new_id = FirstValue(new_db, "SELECT max(collectionid) FROM collectionnames;",
                                   [](auto& r) { return r.GetInt(0); });
    TFreeSQLiteResult entries;
    if (!new_id ||
        !old_db.Exec(
            FormatSQL("SELECT filename,crc FROM collection_crcdata WHERE collectionid = %d;",
                      {old_id}),
            &entries))
      return false;
    int entry_step;
    while ((entry_step = entries->Next()) > 0) {
      if (!new_db.Exec(FormatSQL("INSERT INTO collection_crcdata (filename,crc,size,collectionid,"
                                 "subdir) VALUES ('%s',%u,-1,%u,'');",
                                 {entries->GetText(0), static_cast<uint32_t>(entries->GetInt(1)),
                                  static_cast<uint32_t>(*new_id)})))
        return false;
    }
    if (entry_step != 0) return false;
  }
  return step == 0 && new_db.Exec("COMMIT;");
}

}  // namespace

void MoveOldDatabases(const std::string& module_folder, const TDatabasePaths& paths,
                      const TLogFn& log) {
  if (module_folder.empty() || !paths.Known()) return;
  const std::string old_folder = platform::IncludeTrailingPathDelimiter(module_folder);
  // The plug-in's folder may be the database folder, however spelled: there is nothing to
  // move, and copying static.db into itself before deleting "the old one" would delete the
  // only one.
  if (platform::SameFile(old_folder, paths.DBFolder)) return;
  database::Silently([&] {
    const std::string old_download = old_folder + kOldDownloadDBName;
    const std::string moved_download = paths.DBFolder + kOldDownloadDBName;
    if (platform::FileExists(old_download) &&
        platform::ShellMoveFile(old_download, moved_download)) {
      {
        TSQLiteDB db;
        if (db.Open(moved_download, false))
          db.Exec("CREATE INDEX idx_dlfile_crcdata ON dlfile_crcdata(crc);");
      }
      Log(log, u8"旧バージョンのダウンロードファイルDBを移動しました");
    }

    const std::string old_static = old_folder + kStaticDBName;
    if (!platform::FileExists(old_static) || platform::SameFile(old_static, paths.StaticPath))
      return;
    database::CreateCollectionTables(paths.StaticPath);
    if (!CopyCollections(old_static, paths.StaticPath)) return;
    platform::DeleteFile(old_static);
    Log(log, u8"旧バージョンの固定DBを移動しました");
  });
}

}  // namespace dupvault
