/*
 * Adds one row count to a shared counter; any failure, from opening the file to a missing row,
 * leaves the counter unchanged.
 */
#include "dupvault/dbcount.h"

#include "database/db_operate.h"
#include "database/silently.h"

namespace dupvault {

void TDBCountThread::Execute() {
  database::Silently([&] {
    database::TSQLiteDB db;
    if (!db.Open(path_, false)) return;
    db.Exec("BEGIN;");
    {
      database::TFreeSQLiteResult rows;
      if (db.Exec(statement_, &rows) && rows->Next() == 1) counter_.fetch_add(rows->GetInt(0));
    }
    db.Exec("COMMIT;");
  });
}

}  // namespace dupvault
