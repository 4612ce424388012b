/*
 * Builds and reads the test databases with plain SQL through database::TSQLiteDB, apart from the
 * engine, and wires a TDupVault to temporary module and settings folders. RunSQL is the common
 * path: the other helpers turn rows into statements and hand them to it, with inserts wrapped in
 * BEGIN and COMMIT so that a batch goes in as one transaction. LogLines receives the engine's log
 * callback under a mutex and stores each line in UTF-8. VaultFixture depends on member order:
 * module, settings and log are built before vault, whose constructor uses all three.
 */
#include "fixture.h"

#include <gtest/gtest.h>

#include <ostream>

#include "database/collection.h"
#include "database/db_operate.h"
#include "database/sqlformat.h"
#include "platform/fs.h"
#include "platform/text.h"

using database::FormatSQL;

// gtest calls this to print a DownloadRow in failure messages; the three text columns are turned
// from CP932 into UTF-8 so that Japanese names read correctly.
void PrintTo(const DownloadRow& r, std::ostream* out) {
  *out << "{" << r.dlday << ", " << platform::Cp932ToUtf8(r.fullpath) << ", "
       << platform::Cp932ToUtf8(r.filename) << ", " << platform::Cp932ToUtf8(r.fileext) << ", "
       << r.crc << ", " << r.size << "}";
}

void RunSQL(const std::string& path, const std::vector<std::string>& statements) {
  database::TSQLiteDB db;
  // OpenOrCreate makes the file when it is missing. An ASSERT here returns only from this helper,
  // so the test goes on with the failure recorded.
  ASSERT_TRUE(db.OpenOrCreate(path)) << db.LastError();
  for (const std::string& sql : statements)
    ASSERT_TRUE(db.Exec(sql)) << sql << ": " << db.LastError();
}

void MakeDownloadDB(const std::string& path) {
  RunSQL(path, {"CREATE TABLE dlfile_crcdata(dlday integer,fullpath text NOT NULL,filename text "
                "NOT NULL,fileext text, crc integer, size integer);",
                "CREATE INDEX idx_dlfile_crcdata ON dlfile_crcdata(crc,size);",
                "CREATE INDEX idx_dlfile_dlday ON dlfile_crcdata(dlday);",
                "CREATE INDEX idx_filename ON dlfile_crcdata(filename);"});
}

void InsertDownloadRows(const std::string& path, const std::vector<DownloadRow>& rows) {
  std::vector<std::string> sql{"BEGIN;"};
  // %u writes crc and size unsigned, so a value such as 3,000,000,000 is stored as that number.
  // With no rows the list is only BEGIN; COMMIT;.
  for (const DownloadRow& r : rows)
    sql.push_back(FormatSQL("INSERT INTO dlfile_crcdata VALUES (%d,'%s','%s','%s',%u,%u);",
                            {r.dlday, r.fullpath, r.filename, r.fileext, r.crc, r.size}));
  sql.push_back("COMMIT;");
  RunSQL(path, sql);
}

std::vector<DownloadRow> DownloadRows(const std::string& path) {
  std::vector<DownloadRow> rows;
  database::TSQLiteDB db;
  // A missing file is recorded as a failure and yields an empty vector instead of ending the test.
  if (!db.Open(path, false)) {
    ADD_FAILURE() << "no " << path;
    return rows;
  }
  database::TFreeSQLiteResult r;
  EXPECT_TRUE(db.Exec(
      "SELECT dlday,fullpath,filename,fileext,crc,size FROM dlfile_crcdata ORDER BY rowid;", &r))
      << db.LastError();
  // r stays empty when Exec failed, which ends the loop at once; otherwise rows are read until
  // Next stops returning a positive value.
  while (r && r->Next() > 0)
    rows.push_back({r->GetInt(0), r->GetText(1), r->GetText(2), r->GetText(3),
                    static_cast<uint32_t>(r->GetInt(4)), static_cast<uint32_t>(r->GetInt(5))});
  return rows;
}

void MakeOldDownloadDB(const std::string& path, int rows, const std::string& folder) {
  std::vector<std::string> sql{
      "CREATE TABLE dlfile_crcdata(dlday integer, filename text, crc integer);", "BEGIN;"};
  // For i = 9 and folder "x/": day 40009, filename "x/file9.r2", CRC 4,000,000,009.
  for (int i = 1; i <= rows; ++i)
    sql.push_back(
        FormatSQL("INSERT INTO dlfile_crcdata VALUES (%d, '%s', %u);",
                  {40000 + i, folder + "file" + std::to_string(i) + ".r" + std::to_string(i % 7),
                   4000000000u + i}));
  sql.push_back("COMMIT;");
  RunSQL(path, sql);
}

void AddStaticCollection(const std::string& path, const std::string& collection,
                         const std::vector<StaticEntry>& entries) {
  database::CreateCollectionTables(path);
  const int32_t id = database::InsertCollection(path, collection, -1);
  // A collection id of 0 or below means the insert failed, and the entries would then belong to no
  // collection.
  ASSERT_GT(id, 0);
  crclist::TCRCBase list;
  for (const StaticEntry& e : entries) {
    crclist::TFileInfo info;
    info.FileName = e.name;
    info.CRC = e.crc;
    info.Size = e.size;
    list.Add(&info);
  }
  ASSERT_TRUE(database::InsertCollectionEntries(path, id, &list));
}

void LogLines::Add(const std::string& line) {
  std::lock_guard guard(mutex_);
  // Lines arrive in CP932 and are stored in UTF-8, so Take returns UTF-8 only.
  lines_.push_back(platform::Cp932ToUtf8(line));
}

std::vector<std::string> LogLines::Take() {
  std::lock_guard guard(mutex_);
  // Taking the lines and leaving an empty vector happen under one lock, so a line added by another
  // thread meanwhile is neither lost nor returned twice.
  return std::exchange(lines_, {});
}

namespace {

std::string WriteIni(const TempDir& dir, const std::string& ini_utf8) {
  // Empty text writes no file, so the engine starts without a plugin.ini.
  if (!ini_utf8.empty()) {
    EXPECT_TRUE(platform::WriteWholeFile(dir / "plugin.ini", platform::Utf8ToCp932(ini_utf8)));
  }
  return dir.path();
}

}  // namespace

VaultFixture::VaultFixture(const std::string& ini_utf8, int background_ms)
    : vault([this](const std::string& line) { log.Add(line); }, module.path(),
            {background_ms, [] { return kToday; }}) {
  vault.SetSettingsFolder(WriteIni(settings, ini_utf8));
}

void VaultFixture::Set(const std::function<void(dupvault::DupvaultSettings&)>& edit) {
  // The current settings are copied, edited and set back whole, so fields the edit leaves alone,
  // such as the folder, stay as they were.
  dupvault::DupvaultSettings s = vault.Current()->Settings;
  edit(s);
  vault.SetSettings(s);
}
