#include "kessel/storedatabasethread.h"

#include <exception>
#include <utility>

#include "database/boundstatement.h"
#include "database/db_operate.h"
#include "kessel/foldercachethread.h"

namespace kessel {

using database::BoundStatement;
namespace {

constexpr std::string_view kSynchronousOff = "PRAGMA synchronous = OFF;";
constexpr std::string_view kBegin = "BEGIN;";
constexpr std::string_view kCommit = "COMMIT;";
// One statement for the whole batch; the values are bound as "%u" and '%s' would write
// them (fileid, folderid, size, crc, filename).
constexpr std::string_view kInsert =
    "INSERT INTO filelist(fileid,folderid,size,crc,filename) VALUES (?1,?2,?3,?4,?5);";

void Commit(const std::string& path, const std::vector<std::unique_ptr<TCalcQueue>>& batch) {
  database::TSQLiteDB db;
  if (!db.Open(path, false)) return;  // the batch is lost, as with any failed commit
  db.Exec(kSynchronousOff);
  db.Exec(kBegin);
  try {
    BoundStatement insert(db, kInsert);
    if (insert.Ok()) {
      for (const auto& item : batch) {
        insert.BindUnsigned(1, item->FileId);
        insert.BindUnsigned(2, static_cast<uint32_t>(item->FolderId));
        insert.BindUnsigned(3, item->Size);
        insert.BindUnsigned(4, item->CRC);
        insert.BindText(5, item->FileName);
        insert.Step();
        insert.Reset();
      }
    }
  } catch (const std::exception&) {
    // The rows bound so far are still committed.
  }
  db.Exec(kCommit);
}

}  // namespace

TStoreDatabaseThread::TStoreDatabaseThread(std::string database_path,
                                           TCreateFolderCacheThread* builder)
    : DatabasePath(std::move(database_path)), Builder(builder), Thread_([this] { Execute(); }) {}

TStoreDatabaseThread::~TStoreDatabaseThread() {
  Terminate();
  if (Thread_.joinable()) Thread_.join();
}

void TStoreDatabaseThread::Execute() {
  while (!Terminated.load()) {
    if (Builder->Ended()) break;
    if (!Builder->CommitEvent.Wait()) break;
    const auto batch = Builder->GetFromCommitQueue();
    if (batch.empty()) continue;
    try {
      Commit(DatabasePath, batch);
    } catch (const std::exception&) {
    }
  }
}

}  // namespace kessel
