// The duplicate check of event 259, the recording of event 512 and the statements that
// wait for download.db.
#include <cstdio>
#include <optional>

#include "database/db_operate.h"
#include "database/silently.h"
#include "database/sqlformat.h"
#include "dupvault/vault.h"
#include "platform/path.h"
#include "platform/text.h"

namespace dupvault {

using database::FormatSQL;
using database::TFreeSQLiteResult;
using database::TSQLiteDB;

namespace {

constexpr std::string_view kBegin = "BEGIN;";
constexpr std::string_view kCommit = "COMMIT;";

// The first column of the first row of a query run in its own transaction on a database
// that is opened (not created) for it; nullopt when the file is missing or no row comes.
std::optional<std::string> FirstName(const std::string& path, const std::string& sql) {
  TSQLiteDB db;
  if (!db.Open(path, false)) return std::nullopt;
  db.Exec(kBegin);
  std::optional<std::string> name;
  {
    TFreeSQLiteResult rows;
    if (db.Exec(sql, &rows) && rows->Next() == 1) name = rows->GetText(0);
  }
  db.Exec(kCommit);
  return name;
}

// "重複ファイル検出: [CRC32: %04X] %s => %s"
std::string HitLine(uint32_t crc, std::string_view file_name, std::string_view hit_name) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(crc));
  static const std::string head = platform::Utf8ToCp932(u8"重複ファイル検出: [CRC32: ");
  std::string line = head + hex + "] ";
  line.append(file_name).append(" => ").append(hit_name);
  return line;
}

}  // namespace

int32_t TDupVault::CheckFile(const TFileRecordView& file) {
  const auto state = Current();
  const DupvaultSettings& s = state->Settings;
  if (!s.EnableCRCCheck || !file.Usable()) return 1;
  // The sizes as the two files store them: static.db the signed, download.db the unsigned
  // decimal of the low 32 bits.
  const auto size32 = static_cast<uint32_t>(static_cast<uint64_t>(file.Size));
  return database::Silently(1, [&] {
    std::optional<std::string> hit =
        FirstName(state->Paths.StaticPath,
                  FormatSQL("SELECT filename FROM collection_crcdata WHERE crc = %u AND size = %d;",
                            {file.CRC, static_cast<int32_t>(size32)}));
    if (hit) {
      counters_.StaticHits.fetch_add(1);
    } else {
      hit = FirstName(state->Paths.DownloadPath,
                      FormatSQL("SELECT filename FROM dlfile_crcdata WHERE crc = %u AND size IN "
                                "(%u,0);",
                                {file.CRC, size32}));
      if (hit) {
        counters_.DLFileHits.fetch_add(1);
        // The found rows take today's day and the real size at the next flush; a row
        // converted without a size then matches this size only.
        QueueStatement(FormatSQL(
            "UPDATE dlfile_crcdata SET dlday = %u, size = %u WHERE crc = %u AND size IN (%u,0);",
            {static_cast<uint32_t>(Today()), size32, file.CRC, size32}));
      }
    }
    if (!hit) return 1;
    if (s.ShowHitFileToLog) Log(HitLine(file.CRC, file.FileName, *hit));
    return 0;
  });
}

void TDupVault::RecordFile(const TFileRecordView& file, std::string_view saved_path) {
  const auto state = Current();
  if (!state->Settings.AutoRecordCRC || !file.Usable()) return;
  const auto size32 = static_cast<uint32_t>(static_cast<uint64_t>(file.Size));
  {
    TAutoLockObject guard(&lock_);
    pending_.push_back(
        FormatSQL("INSERT INTO dlfile_crcdata(dlday,fullpath,filename,fileext,crc,size) values "
                  "(%u,'%s','%s','%s',%u,%u);",
                  {static_cast<uint32_t>(Today()), saved_path, file.FileName,
                   platform::ExtractFileExt(file.FileName), file.CRC, size32}));
  }
  // Counted from the first count on; before it the count will include this row.
  int32_t entries = counters_.DLFileEntries.load();
  while (entries >= 0 && !counters_.DLFileEntries.compare_exchange_weak(entries, entries + 1)) {
  }
  BackgroundExpiryStep();
  FlushPending();
}

void TDupVault::QueueStatement(std::string statement) {
  TAutoLockObject guard(&lock_);
  pending_.push_back(std::move(statement));
}

std::size_t TDupVault::PendingCount() const {
  TAutoLockObject guard(&lock_);
  return pending_.size();
}

bool TDupVault::ClaimFlush(std::vector<std::string>& batch, bool wait) {
  std::unique_lock guard(lock_);
  if (flushing_) {
    if (!wait) return false;
    flush_done_.wait(guard, [&] { return !flushing_; });
  }
  flushing_ = true;
  batch.swap(pending_);
  return true;
}

void TDupVault::EndFlush(std::vector<std::string>& batch, bool written) {
  {
    TAutoLockObject guard(&lock_);
    if (!written) {
      batch.insert(batch.end(), std::make_move_iterator(pending_.begin()),
                   std::make_move_iterator(pending_.end()));
      pending_.swap(batch);
    }
    flushing_ = false;
  }
  flush_done_.notify_all();
  batch.clear();
}

bool TDupVault::Flush(TFlushSync sync) {
  const std::string path = Current()->Paths.DownloadPath;
  for (;;) {
    std::vector<std::string> batch;
    // Another thread's flush takes what this one queued.
    if (!ClaimFlush(batch, false)) return true;
    if (batch.empty()) {
      EndFlush(batch, true);
      return true;
    }
    const bool written = database::Silently(false, [&] {
      TSQLiteDB db;
      if (path.empty() || !db.Open(path, false)) return false;
      db.Exec("PRAGMA cache_size = 10000;");
      if (sync == TFlushSync::Off) db.Exec("PRAGMA synchronous = OFF;");
      if (!db.Exec(kBegin)) return false;
      // A statement that fails is skipped; the others are written.
      for (const std::string& sql : batch) db.Exec(sql);
      return db.Exec(kCommit);
    });
    EndFlush(batch, written);
    if (!written) return false;
  }
}

}  // namespace dupvault
