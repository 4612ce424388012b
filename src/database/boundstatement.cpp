/*
 * Wraps one SQLite prepared statement for repeated use. The constructor compiles SQL converted
 * from code page 932 to UTF-8, the Bind calls set the parameters, Step runs it until a row,
 * completion or failure, and Reset readies it for the next values. A statement that did not
 * compile is kept as null, which Step reports as failure and ColumnInt as 0.
 */
#include "database/boundstatement.h"

#include <sqlite3.h>

#include "platform/text.h"

namespace database {

BoundStatement::BoundStatement(TSQLiteDB& db, std::string_view sql) {
  if (db.Handle() == nullptr) return;
  const std::string text = platform::Cp932ToUtf8(sql);
  int rc;
  // The mask folds extended busy codes into SQLITE_BUSY, so a prepare that meets a locked schema
  // is simply tried again.
  do {
    rc = sqlite3_prepare_v2(db.Handle(), text.data(), static_cast<int>(text.size()), &statement_,
                            nullptr);
  } while ((rc & 0xFF) == SQLITE_BUSY);
  if (rc != SQLITE_OK) {
    // sqlite3_finalize on a null pointer does nothing, so this is harmless when prepare produced
    // no statement.
    sqlite3_finalize(statement_);
    statement_ = nullptr;
  }
}

BoundStatement::~BoundStatement() {
  sqlite3_finalize(statement_);
}

void BoundStatement::BindUnsigned(int index, uint32_t value) {
  // Bound as a 64-bit integer so that values past INT32_MAX stay positive, as "%u" would print
  // them: 0xFFFFFFFF is stored as 4294967295.
  sqlite3_bind_int64(statement_, index, static_cast<sqlite3_int64>(value));
}

void BoundStatement::BindText(int index, std::string_view cp932) {
  const std::string utf8 = platform::Cp932ToUtf8(cp932);
  // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because utf8 is destroyed
  // when this method returns.
  sqlite3_bind_text64(statement_, index, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

int BoundStatement::Step() {
  if (statement_ == nullptr) return -1;
  for (;;) {
    const int rc = sqlite3_step(statement_);
    if ((rc & 0xFF) == SQLITE_BUSY &&
        sqlite3_txn_state(sqlite3_db_handle(statement_), nullptr) != SQLITE_TXN_READ) {
      // The busy time-out has passed; keep waiting for the other program, as every
      // statement of the suite does. Holding a read transaction, waiting could never end.
      continue;
    }
    if (rc == SQLITE_ROW) return 1;
    if (rc == SQLITE_DONE) return 0;
    return -1;
  }
}

int32_t BoundStatement::ColumnInt(int column) {
  if (statement_ == nullptr) return 0;
  // Keeps the low 32 bits of the stored value, so 4294967295 comes back as -1 and the caller
  // recovers the bits with a cast to uint32_t.
  return static_cast<int32_t>(static_cast<uint32_t>(sqlite3_column_int64(statement_, column)));
}

void BoundStatement::Reset() {
  if (statement_ == nullptr) return;
  sqlite3_reset(statement_);
  // Clearing the bindings sets every parameter to NULL, so a value bound in the previous round
  // never leaks into the next one.
  sqlite3_clear_bindings(statement_);
}

}  // namespace database
