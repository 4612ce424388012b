// Expiry of download records: one ranged delete, or the background queue worked off a
// few records at a time.
#include "database/db_operate.h"
#include "database/silently.h"
#include "database/sqlformat.h"
#include "dupvault/vault.h"

namespace dupvault {

using database::FormatSQL;
using database::TFreeSQLiteResult;
using database::TSQLiteDB;

namespace {

constexpr int kDeletesPerStep = 5;

bool OpenForExpiry(TSQLiteDB& db, const std::string& path) {
  if (path.empty() || !db.Open(path, false)) return false;
  db.Exec("PRAGMA cache_size = 10000;");
  db.Exec("PRAGMA synchronous = OFF;");
  db.Exec("BEGIN;");
  return true;
}

}  // namespace

void TDupVault::RunExpiry(bool forced) {
  const auto state = Current();
  const DupvaultSettings& s = state->Settings;
  if (s.ExpireTiming == kExpireInBackground && !forced) {
    FillExpiryQueue(*state);
    return;
  }
  // The waiting statements go first, in the same transaction: a refresh of a duplicate's
  // row to today must land before the delete, or the row would go.
  std::vector<std::string> batch;
  ClaimFlush(batch, true);
  const bool written = database::Silently(false, [&] {
    TSQLiteDB db;
    if (!OpenForExpiry(db, state->Paths.DownloadPath)) return false;
    Log(u8"[DUPVAULT]期限切れのファイル情報を削除しています.");
    for (const std::string& sql : batch) db.Exec(sql);
    db.Exec(FormatSQL("DELETE FROM dlfile_crcdata WHERE dlday < %d;", {CutOffDay(s)}));
    Log(u8"[DUPVAULT]期限切れのファイル情報を削除しました.");
    return db.Exec("COMMIT;");
  });
  EndFlush(batch, written);
  // What other threads queued while this ran was left to this flusher.
  if (written) FlushPending();
}

void TDupVault::FillExpiryQueue(const TVaultState& state) {
  std::lock_guard fill(fill_mutex_);
  database::Silently([&] {
    TSQLiteDB db;
    if (!OpenForExpiry(db, state.Paths.DownloadPath)) return;
    bool empty;
    {
      TAutoLockObject guard(&lock_);
      empty = expiry_queue_.empty();
    }
    if (empty) {
      Log(u8"[DUPVAULT]期限切れのファイル情報を確認しています.");
      // Listed outside the plug-in lock: the host's threads go on queueing meanwhile.
      std::vector<TExpireRecord> expired;
      {
        TFreeSQLiteResult rows;
        if (db.Exec(FormatSQL("SELECT crc,size FROM dlfile_crcdata WHERE dlday < %d;",
                              {CutOffDay(state.Settings)}),
                    &rows)) {
          while (rows->Next() > 0)
            expired.push_back(
                {static_cast<uint32_t>(rows->GetInt(0)), static_cast<uint32_t>(rows->GetInt(1))});
        }
      }
      bool started;
      {
        TAutoLockObject guard(&lock_);
        expiry_queue_.insert(expiry_queue_.end(), expired.begin(), expired.end());
        started = !expiry_queue_.empty();
      }
      if (started) Log(u8"[DUPVAULT]期限切れのファイル情報削除を開始します.");
    }
    db.Exec("COMMIT;");
  });
}

bool TDupVault::BackgroundExpiryStep() {
  const auto state = Current();
  bool completed = false, remaining;
  {
    TAutoLockObject guard(&lock_);
    if (state->Settings.ExpireTiming == kExpireInBackground && !expiry_queue_.empty()) {
      // A queued row refreshed to today by a duplicate hit since it was listed, or the same
      // file downloaded again today, is no longer expired and stays.
      const int32_t cut_off = CutOffDay(state->Settings);
      for (int i = 0; i < kDeletesPerStep && !expiry_queue_.empty(); ++i) {
        const TExpireRecord r = expiry_queue_.front();
        expiry_queue_.pop_front();
        pending_.push_back(
            FormatSQL("DELETE FROM dlfile_crcdata WHERE crc = %u AND size = %u AND dlday < %d;",
                      {r.crc, r.size, cut_off}));
      }
      completed = expiry_queue_.empty();
    }
    remaining = !expiry_queue_.empty();
  }
  if (completed) {
    Log(u8"[DUPVAULT]期限切れのファイル情報削除を完了しました.");
    return false;
  }
  return remaining;
}

std::size_t TDupVault::ExpiryQueueLength() const {
  TAutoLockObject guard(&lock_);
  return expiry_queue_.size();
}

}  // namespace dupvault
