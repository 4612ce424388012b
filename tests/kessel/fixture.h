// Small helpers of the kessel tests: files with given content, CRCs of texts, rows of a
// database as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "crclist/crc32.h"
#include "database/db_operate.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"
#include "support/tempdir.h"

namespace kessel_test {

inline uint32_t Crc(const std::string& content) {
  return crclist::CalcCRC32(content.data(), content.size());
}

// Writes a file, making its folders first. Plainly, without the flush of
// WriteWholeFile: the tests write thousands of files.
inline void Put(const std::string& path, const std::string& content) {
  ASSERT_TRUE(platform::ForceDirectories(platform::ExtractFilePath(path))) << path;
  const std::u16string name = platform::Cp932ToUtf16(path);
  std::ofstream out(std::filesystem::path(name), std::ios::binary | std::ios::trunc);
  out << content;
  out.close();
  ASSERT_TRUE(out.good()) << path;
}

// Joins path parts with the platform's delimiter.
inline std::string Join(std::string a, const std::string& b) {
  return platform::IncludeTrailingPathDelimiter(a) + b;
}

// Every row of a query, its first `columns` columns joined by '|'.
inline std::vector<std::string> Rows(const std::string& db_path, const std::string& sql,
                                     int columns = 1) {
  database::TSQLiteDB db;
  database::TFreeSQLiteResult rows;
  std::vector<std::string> out;
  if (!db.Open(db_path, false) || !db.Exec(sql, &rows)) return {"<no query>"};
  while (rows->Next() > 0) {
    std::string line;
    for (int c = 0; c < columns; ++c) line += (c ? "|" : "") + rows->GetText(c);
    out.push_back(line);
  }
  return out;
}

// A name that has tripped up quoting and path code: an apostrophe, ';', '%', and
// "ソ表" whose trail bytes are 0x5C.
inline const std::string kTrickyName = "it's;100%\x83\x5C\x95\x5C.bin";

}  // namespace kessel_test
