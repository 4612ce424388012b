// One prepared statement run again and again with new values, for statements that run
// once per file (the folder cache builder's id check and insert). Every value is bound in
// the form its statement text would have written it (numbers as the unsigned decimals of
// "%u", texts as the UTF-8 of their code page 932 bytes), so a row holds exactly what the
// text would store. SQLite stays out of this header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "database/db_operate.h"

struct sqlite3_stmt;

namespace database {

class BoundStatement {
 public:
  // Prepares sql on the open connection; Ok() tells whether it compiled.
  BoundStatement(TSQLiteDB& db, std::string_view sql);
  ~BoundStatement();
  BoundStatement(const BoundStatement&) = delete;
  BoundStatement& operator=(const BoundStatement&) = delete;

  bool Ok() const { return statement_ != nullptr; }
  // Parameters count from 1.
  void BindUnsigned(int index, uint32_t value);
  void BindText(int index, std::string_view cp932);
  // Steps once, waiting out "busy" as TSQLiteDB does: 1 a row, 0 done, -1 failure.
  int Step();
  // The first column of the current row, as GetInt reads it.
  int32_t ColumnInt(int column);
  // Ready for the next values; also ends the statement's read of the file.
  void Reset();

 private:
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace database
