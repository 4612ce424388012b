#include "database/db_operate.h"

#include <sqlite3.h>

#include <climits>
#include <exception>

#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"

namespace database {

namespace {

constexpr int kBusyTimeoutMs = 30000;

// Steps once, trying again while SQLite answers "busy". By then SQLite has already
// waited out the busy time-out, so another try is how a program keeps waiting for one
// that holds the file longer. The exception is "busy" while this connection holds a read
// transaction and wants to write: SQLite answers at once, without waiting, because the
// writer ahead of us needs our read lock gone before it can commit. Neither side would
// ever give way, so this is a failure, and the caller's COMMIT then lets the other go on.
int StepWaitingOutBusy(sqlite3_stmt* statement) {
  for (;;) {
    const int rc = sqlite3_step(statement);
    if ((rc & 0xFF) != SQLITE_BUSY) return rc;
    if (sqlite3_txn_state(sqlite3_db_handle(statement), nullptr) == SQLITE_TXN_READ) return rc;
  }
}

// The name SQLite is to open. Where the library reads URIs, a name starting with "file:"
// would be one, and ":memory:" is never a file; both are made plain relative names.
std::string FileNameForSQLite(const std::string& path) {
  std::string name = platform::Cp932ToUtf8(path);
  if (name.starts_with("file:") || name == ":memory:") {
    name = std::string(".") + platform::PathDelim + name;
  }
  return name;
}

}  // namespace

TSQLiteResult::~TSQLiteResult() {
  sqlite3_finalize(Statement_);
}

int TSQLiteResult::Next() {
  if (Statement_ == nullptr) return -1;
  const int rc = StepWaitingOutBusy(Statement_);
  if (rc == SQLITE_ROW) return 1;
  if (rc == SQLITE_DONE) return 0;
  return -1;
}

int32_t TSQLiteResult::GetInt(int column) {
  if (Statement_ == nullptr) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(sqlite3_column_int64(Statement_, column)));
}

std::string TSQLiteResult::GetText(int column) {
  if (Statement_ == nullptr) return {};
  const unsigned char* text = sqlite3_column_text(Statement_, column);
  if (text == nullptr) return {};
  const int bytes = sqlite3_column_bytes(Statement_, column);
  return platform::Utf8ToCp932(
      std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes)));
}

bool TSQLiteDB::Open(const std::string& path, bool create) {
  Close();
  if (!create && !platform::FileExists(path)) return false;
  // An empty name would give a temporary database, and SQLite reads names only up to
  // a NUL: neither would be the file asked for.
  if (path.empty() || path.find('\0') != std::string::npos) {
    LastError_ = "invalid database file name";
    return false;
  }
  try {
    const std::string name = FileNameForSQLite(path);
    // Without SQLITE_OPEN_CREATE a file removed since the check above is not made again.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
      LastError_ = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      sqlite3_close_v2(db);
      return false;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    Handle_ = db;
    return true;
  } catch (const std::exception& e) {
    LastError_ = e.what();
    return false;
  }
}

void TSQLiteDB::Close() {
  if (Handle_ != nullptr) {
    // sqlite3_close would refuse ("busy") for as long as a statement of the connection is
    // alive; the _v2 form closes once the last of them is finalized, so it never hangs.
    sqlite3_close_v2(Handle_);
    Handle_ = nullptr;
  }
  LastError_.clear();
}

bool TSQLiteDB::Exec(std::string_view sql, TFreeSQLiteResult* result) {
  if (result != nullptr) result->reset();
  if (sql.empty()) {
    LastError_ = "empty SQL text";
    return false;
  }
  if (Handle_ == nullptr) {
    LastError_ = "no database connection";
    return false;
  }
  try {
    const std::string text = platform::Cp932ToUtf8(sql);
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
      LastError_ = "SQL text too long";
      return false;
    }
    sqlite3_stmt* statement = nullptr;
    int rc;
    do {
      rc = sqlite3_prepare_v2(Handle_, text.data(), static_cast<int>(text.size()), &statement,
                              nullptr);
    } while ((rc & 0xFF) == SQLITE_BUSY);
    if (rc != SQLITE_OK) {
      LastError_ = sqlite3_errmsg(Handle_);
      return false;
    }
    TFreeSQLiteResult owned;
    try {
      owned = std::make_unique<TSQLiteResult>(statement);
    } catch (...) {
      sqlite3_finalize(statement);
      throw;
    }
    if (statement == nullptr) {  // only blanks or comments
      LastError_ = "no SQL statement in the text";
      return false;
    }
    if (result != nullptr) {
      *result = std::move(owned);
      return true;
    }
    rc = StepWaitingOutBusy(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      LastError_ = sqlite3_errmsg(Handle_);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    LastError_ = e.what();
    return false;
  }
}

int32_t TSQLiteDB::LastInsertRowId() {
  if (Handle_ == nullptr) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(sqlite3_last_insert_rowid(Handle_)));
}

std::string LibVersion() {
  return sqlite3_libversion();
}

std::string EscapeQuotes(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (const char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

}  // namespace database
