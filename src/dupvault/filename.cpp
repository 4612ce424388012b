#include "dupvault/filename.h"

#include "database/db_operate.h"
#include "database/silently.h"
#include "platform/text.h"

namespace dupvault {

TExtensionList::TExtensionList(std::vector<std::string> extensions)
    : ordered_(std::move(extensions)), set_(ordered_.begin(), ordered_.end()) {}

namespace {

bool IsSubjectDelimiter(char c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\\':
    case '/':
    case '"':
    case '?':
    case '*':
    case ':':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string FileNameFromSubject(std::string_view subject, const TExtensionList& extensions) {
  if (extensions.Empty()) return "";
  const std::string low = platform::AnsiLowerCase(subject);
  // One walk over the characters marks where each starts, which of them delimit a name
  // and where the dots are; the second byte of a double-byte character is none of these.
  const std::size_t n = low.size();
  std::vector<bool> delimiter(n, false);
  std::vector<std::size_t> dots;
  for (std::size_t i = 0; i < n;) {
    const std::size_t len = platform::CharLengthAt(low, i);
    if (len == 1) {
      if (IsSubjectDelimiter(low[i])) delimiter[i] = true;
      if (low[i] == '.') dots.push_back(i);
    }
    i += len;
  }
  // end: the length of what is left of low once the unknown dot-words are cut off.
  std::size_t end = n;
  while (!dots.empty()) {
    const std::size_t p = dots.back();
    dots.pop_back();
    std::size_t i = p;
    while (i < end && !delimiter[i]) ++i;
    const std::string_view ext = std::string_view(low).substr(p, i - p);
    if (ext.size() > 1 && extensions.Contains(ext)) {
      std::size_t start = p;
      while (start > 0 && !delimiter[start - 1]) --start;
      return std::string(subject.substr(start, i - start));
    }
    end = p;
  }
  return "";
}

namespace {

constexpr std::string_view kBegin = "BEGIN;";
constexpr std::string_view kCommit = "COMMIT;";
// No part of the suite creates "extlist"; a file made elsewhere may have it.
constexpr std::string_view kFromExtList =
    "SELECT fileext, extcount FROM extlist ORDER BY extcount DESC;";
constexpr std::string_view kFromRecords =
    "SELECT fileext, count(fileext) AS extcount FROM dlfile_crcdata GROUP BY fileext ORDER BY "
    "extcount DESC;";

// The non-empty first column of every row, lower case; false when the query fails.
bool ReadExtensions(database::TSQLiteDB& db, std::string_view sql, std::vector<std::string>& out) {
  database::TFreeSQLiteResult rows;
  if (!db.Exec(sql, &rows)) return false;
  out.clear();
  while (rows->Next() > 0) {
    std::string ext = rows->GetText(0);
    if (!ext.empty()) out.push_back(platform::AnsiLowerCase(ext));
  }
  return true;
}

}  // namespace

TExtensionList LoadExtensionList(const std::string& download_path) {
  std::vector<std::string> list;
  database::Silently([&] {
    for (const std::string_view sql : {kFromExtList, kFromRecords}) {
      if (!list.empty()) break;
      database::TSQLiteDB db;
      if (!db.Open(download_path, false)) return;
      db.Exec(kBegin);
      ReadExtensions(db, sql, list);
      db.Exec(kCommit);
    }
  });
  return TExtensionList(std::move(list));
}

}  // namespace dupvault
