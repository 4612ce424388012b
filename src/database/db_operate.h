// SQLite access for every database of the suite: one connection (TSQLiteDB), one prepared
// statement with its row cursor (TSQLiteResult) and the guard that frees a result.
//
// Statements are complete SQL texts built from format strings; text values are put
// between apostrophes after EscapeQuotes. Texts are code page 932 inside the suite and
// UTF-8 in the files: SQL texts are converted on the way in, text columns on the way out.
//
// Waiting: the connection has a busy time-out of 30 s. When SQLite still answers "busy"
// after it, the prepare or step is tried again, so two programs sharing a file wait for
// each other as long as it takes instead of losing a row (with one exception, see
// StepWaitingOutBusy in db_operate.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace database {

class TSQLiteResult {
 public:
  // Takes ownership of the statement (which may be null: Next then answers -1).
  explicit TSQLiteResult(sqlite3_stmt* statement) : Statement_(statement) {}
  ~TSQLiteResult();
  TSQLiteResult(const TSQLiteResult&) = delete;
  TSQLiteResult& operator=(const TSQLiteResult&) = delete;

  // 1 when a row is available, 0 when the statement is done, -1 on any other outcome
  // (an error, or no statement). Loops run while Next() > 0.
  int Next();
  // A column of the current row, counted from 0. An integer column comes back with its
  // low 32 bits, so a CRC written as an unsigned decimal keeps its bits.
  int32_t GetInt(int column);
  // A text column in code page 932; NULL gives "", a character code page 932 lacks '?'.
  std::string GetText(int column);

  sqlite3_stmt* Statement() const { return Statement_; }

 private:
  sqlite3_stmt* Statement_;
};

// Frees the result it holds when it goes out of scope; Exec hands results over in one.
using TFreeSQLiteResult = std::unique_ptr<TSQLiteResult>;

class TSQLiteDB {
 public:
  TSQLiteDB() = default;
  ~TSQLiteDB() { Close(); }
  TSQLiteDB(const TSQLiteDB&) = delete;
  TSQLiteDB& operator=(const TSQLiteDB&) = delete;

  // Opens the database file (a code page 932 path). With create false a missing file is
  // not created and the answer is false. A failed open leaves the object closed, with
  // SQLite's message in LastError. Opening an open object closes it first.
  bool Open(const std::string& path, bool create);
  bool OpenOrCreate(const std::string& path) { return Open(path, true); }
  // Always returns. Results still alive keep what they need of the connection until they
  // are freed; a transaction left open is rolled back, committed data stays.
  void Close();

  // Runs the first statement of sql (the rest of the text is ignored). Without result the
  // statement is stepped once: true when that step gives a row or finishes. With result
  // the statement is only prepared and handed over for the caller to step through. False
  // (with SQLite's message in LastError) for an empty text, a text without a statement,
  // no connection, a statement that does not compile, or a step that fails.
  bool Exec(std::string_view sql, TFreeSQLiteResult* result = nullptr);
  // The low 32 bits of the connection's last inserted row id; 0 without a connection.
  int32_t LastInsertRowId();

  // The message of the last failure; "" after a close.
  const std::string& LastError() const { return LastError_; }
  sqlite3* Handle() const { return Handle_; }

 private:
  std::string LastError_;
  sqlite3* Handle_ = nullptr;
};

// The version text of the SQLite library in use; needs no connection.
std::string LibVersion();
// Every apostrophe doubled, nothing else changed: the text can then stand between
// apostrophes in a statement. Code page 932 never uses 0x27 as a trail byte, so the walk
// over single bytes cannot split a character.
std::string EscapeQuotes(std::string_view text);

}  // namespace database
