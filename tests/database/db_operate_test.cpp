#include "database/db_operate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"
#include "support/tempdir.h"

using namespace database;

using namespace std::literals;

namespace {

std::string Hex(std::string_view s) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : s) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// Runs fn on a thread of its own. A call that never returns cannot be cancelled, so past
// the limit the program ends with a message rather than hang until CTest gives up.
void MustReturnWithin(std::chrono::seconds limit, const char* what, std::function<void()> fn) {
  std::packaged_task<void()> task(std::move(fn));
  std::future<void> done = task.get_future();
  std::thread thread(std::move(task));
  if (done.wait_for(limit) != std::future_status::ready) {
    std::fprintf(stderr, "FAILED: %s did not return within %lld s\n", what,
                 static_cast<long long>(limit.count()));
    std::fflush(stderr);
    std::_Exit(1);
  }
  thread.join();
  done.get();
}

// A database with one table t(id INTEGER PRIMARY KEY, name TEXT NOT NULL, n INTEGER).
class SQLiteDBTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TSQLiteDB db;
    ASSERT_TRUE(db.OpenOrCreate(path_));
    ASSERT_TRUE(db.Exec("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT NOT NULL, n INTEGER);"))
        << db.LastError();
  }

  // Every id of t in order, as "1,2,3".
  std::string Ids() {
    TSQLiteDB db;
    TFreeSQLiteResult rows;
    if (!db.Open(path_, false) || !db.Exec("SELECT id FROM t ORDER BY id;", &rows)) return "error";
    std::string ids;
    while (rows->Next() > 0) ids += (ids.empty() ? "" : ",") + std::to_string(rows->GetInt(0));
    return ids;
  }

  TempDir dir_;
  const std::string path_ = dir_ / "test.db";
};

TEST(SQLiteDB, OpenCreatesOnlyWhenAsked) {
  TempDir dir;
  const std::string path = dir / "new.db";
  TSQLiteDB db;
  EXPECT_FALSE(db.Open(path, false));
  EXPECT_FALSE(platform::FileExists(path));
  EXPECT_EQ(db.Handle(), nullptr);

  EXPECT_TRUE(db.OpenOrCreate(path));
  EXPECT_NE(db.Handle(), nullptr);
  EXPECT_TRUE(platform::FileExists(path));
  db.Close();
  EXPECT_EQ(db.Handle(), nullptr);
  EXPECT_TRUE(db.Open(path, false));
}

TEST(SQLiteDB, FailedOpenLeavesItClosedWithAMessage) {
  TempDir dir;
  const std::string no_folder = dir / ("missing" + std::string(1, platform::PathDelim) + "x.db");
  const std::string cases[] = {dir.path(), no_folder, "", "a\0b"s};
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    TSQLiteDB db;
    EXPECT_FALSE(db.OpenOrCreate(path));
    EXPECT_EQ(db.Handle(), nullptr);
    EXPECT_NE(db.LastError(), "");
    EXPECT_FALSE(db.Exec("SELECT 1;"));
  }
  EXPECT_FALSE(platform::FileExists(no_folder));
}

TEST(SQLiteDB, NamesThatLookSpecialToSQLiteAreFiles) {
  // A folder and file named in code page 932 with trail bytes 0x5C and 0x7C, and a name
  // that a URI-reading library would take for a URI.
  TempDir dir;
  const std::string folder = dir / platform::Utf8ToCp932(u8"表ソポ①");
  ASSERT_TRUE(platform::CreateDir(folder));
  for (const std::string& leaf : {platform::Utf8ToCp932(u8"台帳ソ.db"), "file:x.db"s}) {
    if (leaf.find(':') != std::string::npos && platform::PathDelim == '\\') continue;
    const std::string path = folder + platform::PathDelim + leaf;
    SCOPED_TRACE(path);
    {
      TSQLiteDB db;
      ASSERT_TRUE(db.OpenOrCreate(path)) << db.LastError();
      ASSERT_TRUE(db.Exec("CREATE TABLE t(x);"));
    }
    EXPECT_TRUE(platform::FileExists(path));
    TSQLiteDB db;
    ASSERT_TRUE(db.Open(path, false));
    EXPECT_TRUE(db.Exec("INSERT INTO t VALUES (1);")) << db.LastError();
  }
}

TEST_F(SQLiteDBTest, ExecReportsEveryFailureWithTheLibraryMessage) {
  const struct {
    std::string_view sql;
    bool ok;
    std::string_view message;  // part of LastError after a failure
  } cases[] = {
      {"INSERT INTO t (id, name) VALUES (1, 'a');", true, ""},
      {"SELECT name FROM t;", true, ""},  // stops at its first row
      {"", false, ""},
      {"   ", false, ""},
      {"-- a comment only", false, ""},
      {"INSERT INTO missing VALUES (1);", false, "no such table: missing"},
      {"INSERT INTO t (id, name) VALUES (1, 'b');", false, "UNIQUE constraint failed"},
      {"INSERT INTO t (id, name) VALUES (2, NULL);", false, "NOT NULL constraint failed"},
      {"COMMIT;", false, "no transaction is active"},
      {"CREATE TABLE t(x);", false, "already exists"},
      {"SELEC 1;", false, "syntax error"},
  };
  TSQLiteDB db;
  ASSERT_TRUE(db.Open(path_, false));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(db.Exec(c.sql), c.ok);
    if (!c.ok) {
      EXPECT_NE(db.LastError(), "");
      EXPECT_NE(db.LastError().find(c.message), std::string::npos) << db.LastError();
    }
  }
  EXPECT_EQ(Ids(), "1");
  // A statement that does not compile gives no result either.
  TFreeSQLiteResult rows;
  EXPECT_FALSE(db.Exec("SELECT x FROM missing;", &rows));
  EXPECT_EQ(rows, nullptr);
  db.Close();
  EXPECT_EQ(db.LastError(), "");
  EXPECT_FALSE(db.Exec("SELECT 1;"));
}

TEST_F(SQLiteDBTest, ExecRunsOnlyTheFirstStatement) {
  TSQLiteDB db;
  ASSERT_TRUE(db.Open(path_, false));
  EXPECT_TRUE(
      db.Exec("INSERT INTO t (id, name) VALUES (10, 'a'); DELETE FROM t; "
              "INSERT INTO t (id, name) VALUES (11, 'b');"));
  EXPECT_EQ(Ids(), "10");
}

TEST_F(SQLiteDBTest, ResultStepsThroughRowsAndReadsColumns) {
  TSQLiteDB db;
  ASSERT_TRUE(db.Open(path_, false));
  ASSERT_TRUE(db.Exec("INSERT INTO t (name, n) VALUES ('a', 4294967295);"));
  EXPECT_EQ(db.LastInsertRowId(), 1);
  ASSERT_TRUE(db.Exec("INSERT INTO t (id, name, n) VALUES (7, 'b', NULL);"));
  EXPECT_EQ(db.LastInsertRowId(), 7);
  ASSERT_TRUE(db.Exec("INSERT INTO t (name, n) VALUES ('c', -1);"));
  EXPECT_EQ(db.LastInsertRowId(), 8);

  TFreeSQLiteResult rows;
  ASSERT_TRUE(db.Exec("SELECT id, name, n FROM t ORDER BY id;", &rows));
  ASSERT_EQ(rows->Next(), 1);
  EXPECT_EQ(rows->GetInt(0), 1);
  EXPECT_EQ(rows->GetText(1), "a");
  EXPECT_EQ(static_cast<uint32_t>(rows->GetInt(2)), 0xFFFFFFFFu);  // same 32 bits
  EXPECT_EQ(rows->GetText(2), "4294967295");
  ASSERT_EQ(rows->Next(), 1);
  EXPECT_EQ(rows->GetText(2), "");  // NULL
  EXPECT_EQ(rows->GetInt(2), 0);
  ASSERT_EQ(rows->Next(), 1);
  EXPECT_EQ(rows->GetInt(2), -1);
  EXPECT_EQ(rows->Next(), 0);

  TSQLiteResult none(nullptr);
  EXPECT_EQ(none.Next(), -1);
  EXPECT_EQ(none.GetInt(0), 0);
  EXPECT_EQ(none.GetText(0), "");

  // A row that fails while being stepped ends the loop with -1.
  ASSERT_TRUE(
      db.Exec("SELECT CASE WHEN id > 1 THEN json('bad') ELSE id END FROM t ORDER BY id;", &rows));
  EXPECT_EQ(rows->Next(), 1);
  EXPECT_EQ(rows->Next(), -1);
}

TEST(SQLiteDB, EscapeQuotesDoublesApostrophesOnly) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"it's", "it''s"},
      {"O'Neil", "O''Neil"},
      {"''", "''''"},
      {"'", "''"},
      {"", ""},
      {"plain; -- 100% \"quoted\" \\", "plain; -- 100% \"quoted\" \\"},
      {"\x95\x5C'\x83\x5C'", "\x95\x5C''\x83\x5C''"},  // 表'ソ'
      {"a\0'b"s, "a\0''b"s},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeQuotes(c.in), c.out) << c.in;
}

TEST(SQLiteDB, LibVersionNeedsNoConnection) {
  EXPECT_EQ(LibVersion().substr(0, 2), "3.");
}

// Every character of code page 932, the NEC and IBM extensions included, goes into the
// file as UTF-8 and comes back as the same character. Characters with two codes (the
// NEC-selected IBM extensions and their IBM twins) come back in the preferred one.
TEST_F(SQLiteDBTest, EveryCodePage932CharacterRoundTrips) {
  std::string all;
  for (int b = 0x20; b <= 0xDF; ++b) {
    if (b != '\'' && b != 0x7F && (b < 0x80 || b >= 0xA1)) all += static_cast<char>(b);
  }
  int double_byte = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!platform::IsLeadByte(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      const std::string ch{static_cast<char>(lead), static_cast<char>(trail)};
      const std::u16string u = platform::Cp932ToUtf16(ch);
      if (u.size() != 1 || u[0] == 0xFFFD) continue;
      all += ch;
      ++double_byte;
    }
  }
  ASSERT_GT(double_byte, 7000);  // JIS X 0208, the NEC rows and the IBM extensions

  TSQLiteDB db;
  ASSERT_TRUE(db.Open(path_, false));
  ASSERT_TRUE(db.Exec("INSERT INTO t (id, name) VALUES (1, '" + EscapeQuotes(all) + "');"))
      << db.LastError();
  TFreeSQLiteResult rows;
  ASSERT_TRUE(db.Exec("SELECT name, hex(name) FROM t;", &rows));
  ASSERT_EQ(rows->Next(), 1);
  const std::string back = rows->GetText(0);
  EXPECT_EQ(rows->GetText(1), Hex(platform::Cp932ToUtf8(all)));  // stored as UTF-8
  EXPECT_TRUE(platform::Cp932ToUtf16(back) == platform::Cp932ToUtf16(all));
  EXPECT_EQ(back.size(), all.size());

  // Outside the doubly coded characters the bytes themselves come back.
  const struct {
    std::string in, back;
  } samples[] = {
      {"\x83\x5C\x95\x5C", "\x83\x5C\x95\x5C"},  // ソ表: trail byte 0x5C
      {"\x83\x7C", "\x83\x7C"},                  // ポ: trail byte 0x7C
      {"\x87\x40\x87\x54", "\x87\x40\x87\x54"},  // ①Ⅰ
      {"\xFA\x40\xFA\x5C", "\xFA\x40\xFA\x5C"},  // ⅰ纊 (IBM)
      {"\xED\x40", "\xFA\x5C"},                  // 纊 (NEC-selected IBM)
      {"\xB1\xDD", "\xB1\xDD"},                  // ｱﾝ
  };
  for (const auto& s : samples) {
    ASSERT_TRUE(db.Exec("UPDATE t SET name = '" + s.in + "';"));
    ASSERT_TRUE(db.Exec("SELECT name FROM t;", &rows));
    ASSERT_EQ(rows->Next(), 1);
    EXPECT_EQ(Hex(rows->GetText(0)), Hex(s.back));
  }
}

// Closing returns even while a result of the connection is alive (it used to retry for
// as long as the library refused). The result stays usable to free, the open transaction
// is rolled back, and what was committed stays.
TEST_F(SQLiteDBTest, CloseEndsWhileAResultIsAlive) {
  TFreeSQLiteResult rows;
  {
    TSQLiteDB db;
    ASSERT_TRUE(db.Open(path_, false));
    ASSERT_TRUE(db.Exec("INSERT INTO t (id, name) VALUES (1, 'committed');"));
    ASSERT_TRUE(db.Exec("BEGIN;"));
    ASSERT_TRUE(db.Exec("INSERT INTO t (id, name) VALUES (2, 'open');"));
    ASSERT_TRUE(db.Exec("SELECT id FROM t;", &rows));
    ASSERT_EQ(rows->Next(), 1);
    MustReturnWithin(20s, "Close", [&] { db.Close(); });
    EXPECT_EQ(db.Handle(), nullptr);
    ASSERT_TRUE(db.Open(path_, false));
    ASSERT_TRUE(db.Exec("SELECT id FROM t;", &rows));
    ASSERT_EQ(rows->Next(), 1);
  }  // the destructor closes too
  rows.reset();
  EXPECT_EQ(Ids(), "1");
  TSQLiteDB db;
  ASSERT_TRUE(db.Open(path_, false));
  EXPECT_TRUE(db.Exec("INSERT INTO t (id, name) VALUES (3, 'after');")) << db.LastError();
  EXPECT_EQ(Ids(), "1,3");
}

// A writer whose COMMIT meets a reader waits through the busy time-out for it, then
// commits; nothing is reported before the row is really stored.
TEST_F(SQLiteDBTest, CommitWaitsForAReader) {
  TSQLiteDB reader;
  ASSERT_TRUE(reader.Open(path_, false));
  TSQLiteDB writer;
  ASSERT_TRUE(writer.Open(path_, false));
  ASSERT_TRUE(writer.Exec("INSERT INTO t (id, name) VALUES (1, 'a');"));
  TFreeSQLiteResult reading;
  ASSERT_TRUE(reader.Exec("SELECT id FROM t;", &reading));
  ASSERT_EQ(reading->Next(), 1);  // holds a read lock until freed

  const auto start = std::chrono::steady_clock::now();
  std::thread release([&] {
    std::this_thread::sleep_for(400ms);
    reading.reset();
  });
  ASSERT_TRUE(writer.Exec("BEGIN;"));
  EXPECT_TRUE(writer.Exec("INSERT INTO t (id, name) VALUES (2, 'b');"));
  EXPECT_TRUE(writer.Exec("COMMIT;")) << writer.LastError();
  const auto waited = std::chrono::steady_clock::now() - start;
  release.join();
  EXPECT_GE(waited, 300ms);
  EXPECT_EQ(Ids(), "1,2");
}

// Two connections in transactions: A has read, B has started writing, A wants to write.
// SQLite answers A "busy" at once, because B cannot commit while A holds its read lock.
// Trying again would spin forever; A's statement fails instead, and after A's COMMIT
// (which only ends its read) B commits.
TEST_F(SQLiteDBTest, WriteAfterReadInATransactionFailsRatherThanDeadlock) {
  TSQLiteDB a, b;
  ASSERT_TRUE(a.Open(path_, false));
  ASSERT_TRUE(b.Open(path_, false));
  ASSERT_TRUE(a.Exec("BEGIN;"));
  ASSERT_TRUE(a.Exec("SELECT COUNT(*) FROM t;"));
  ASSERT_TRUE(b.Exec("BEGIN;"));
  ASSERT_TRUE(b.Exec("INSERT INTO t (id, name) VALUES (2, 'b');"));

  bool inserted = true;
  MustReturnWithin(20s, "the write that waits for its own reader",
                   [&] { inserted = a.Exec("INSERT INTO t (id, name) VALUES (1, 'a');"); });
  EXPECT_FALSE(inserted);
  EXPECT_NE(a.LastError().find("locked"), std::string::npos) << a.LastError();
  EXPECT_TRUE(a.Exec("COMMIT;"));
  EXPECT_TRUE(b.Exec("COMMIT;")) << b.LastError();
  EXPECT_EQ(Ids(), "2");
}

}  // namespace
