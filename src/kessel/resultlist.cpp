/*
 * Keeps, for each entry of the loaded list, a sorted set of found paths that ignores letter case,
 * filled by three searches: two SQLite lookups by CRC and a checksum pass over given files.
 * ShowList must run after the list is loaded, because it sizes Found and RowCount is taken from
 * that size. Searched_ only decides whether Row reports a found or missing state; GetResultText
 * sets it, and ShowList, Clear and ClearResult drop it.
 */
#include "kessel/resultlist.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "database/db_operate.h"
#include "database/sqlformat.h"
#include "kessel/filechecksum.h"
#include "platform/fs.h"
#include "platform/text.h"

namespace kessel {

using database::FormatSQL;
using database::TFreeSQLiteResult;
using database::TSQLiteDB;

namespace {

// Both sides are upper-cased before they are compared, so the sort order ignores letter case as
// the equality check after lower_bound does.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return platform::AnsiUpperCase(a) < platform::AnsiUpperCase(b);
}

}  // namespace

bool FoundList::Add(const std::string& path) {
  const auto at = std::lower_bound(Paths_.begin(), Paths_.end(), path, LessIgnoringCase);
  // lower_bound lands on the first path not less than this one; an equal path there, such as
  // c:\a.TXT when C:\A.txt is added, is a duplicate and nothing is inserted.
  if (at != Paths_.end() && platform::SameText(*at, path)) return false;
  Paths_.insert(at, path);
  return true;
}

bool FoundList::Remove(const std::string& path) {
  const auto at = std::lower_bound(Paths_.begin(), Paths_.end(), path, LessIgnoringCase);
  if (at == Paths_.end() || !platform::SameText(*at, path)) return false;
  Paths_.erase(at);
  return true;
}

void ResultList::ShowList() {
  Searched_ = false;
  Found.assign(static_cast<std::size_t>(List.GetCount()), FoundList());
}

void ResultList::Clear() {
  Searched_ = false;
  Found.clear();
}

ResultRow ResultList::Row(int index) {
  const crclist::TFileInfo* e = List.GetItem(index);
  ResultRow row;
  row.FileName = e->FileName;
  row.SizeText = std::to_string(e->Size);
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08X", e->CRC);
  row.CRCText = crc;
  const FoundList& found = Found[static_cast<std::size_t>(index)];
  if (Searched_) {
    // The paths are sorted, so this is the alphabetically first found path, ignoring case.
    if (!found.empty()) row.FoundPath = found.Paths().front();
    row.State = found.empty() ? ResultRow::Image::Missing : ResultRow::Image::Found;
  }
  return row;
}

void ResultList::SearchFromDB(const std::string& path, const Progress& progress) {
  TSQLiteDB db;
  if (path.empty() || !db.Open(path, false)) return;
  for (int i = 0; i < RowCount(); ++i) {
    TFreeSQLiteResult rows;
    // Matches on CRC alone; a path listed more than once is kept once, since Add drops duplicates.
    if (db.Exec(FormatSQL("SELECT fullpath FROM dlfile_crcdata WHERE crc = %u;",
                          {List.GetItem(i)->CRC}),
                &rows)) {
      while (rows->Next() > 0) {
        const std::string found = rows->GetText(0);
        if (platform::FileExists(found)) Found[static_cast<std::size_t>(i)].Add(found);
      }
    }
    if (progress) progress(i + 1);
  }
}

void ResultList::SearchFromCache(const std::string& path, const Progress& progress) {
  TSQLiteDB db;
  if (path.empty() || !db.Open(path, false)) return;
  for (int i = 0; i < RowCount(); ++i) {
    const crclist::TFileInfo* e = List.GetItem(i);
    TFreeSQLiteResult rows;
    if (db.Exec(FormatSQL("SELECT filename,size FROM filelist WHERE crc = %u;", {e->CRC}), &rows)) {
      while (rows->Next() > 0) {
        // An entry size of -1 means the size is unknown, so any cached size is accepted.
        if (e->Size != -1 && rows->GetInt(1) != e->Size) continue;
        const std::string found = rows->GetText(0);
        if (platform::FileExists(found)) Found[static_cast<std::size_t>(i)].Add(found);
      }
    }
    if (progress) progress(i + 1);
  }
}

int ResultList::SearchFromFiles(const std::vector<std::string>& paths, const Progress& progress) {
  if (List.GetCount() == 0) return 0;
  // Rows by CRC, so that each file is looked up once, not against every entry.
  std::unordered_multimap<uint32_t, std::size_t> rows_by_crc;
  // A multimap, because several entries can share one CRC, and each of them gets the file.
  for (int i = 0; i < RowCount(); ++i) {
    rows_by_crc.emplace(List.GetItem(i)->CRC, static_cast<std::size_t>(i));
  }
  int skipped = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    // Only non-empty files are checksummed; missing and empty files are passed over without being
    // counted as skipped.
    if (platform::GetFileSize(path) > 0) {
      if (const auto sum = ChecksumFile(path)) {
        const auto [first, last] = rows_by_crc.equal_range(sum->CRC);
        for (auto it = first; it != last; ++it) Found[it->second].Add(path);
      } else {
        ++skipped;
      }
    }
    if (progress) progress(static_cast<int>(i + 1));
  }
  return skipped;
}

int ResultList::FoundRows() const {
  return static_cast<int>(
      std::count_if(Found.begin(), Found.end(), [](const FoundList& f) { return !f.empty(); }));
}

std::string ResultList::GetResultText() {
  Searched_ = true;
  const int found = FoundRows();
  char text[80];
  // For 10 rows of which 7 have a found path, the text is "7 files OK, 3 files missed or damaged".
  std::snprintf(text, sizeof text, "%d files OK, %d files missed or damaged", found,
                RowCount() - found);
  return text;
}

void ResultList::ClearResult() {
  Searched_ = false;
  for (FoundList& f : Found) f.clear();
}

}  // namespace kessel
