// The file name an article's subject announces, found by the extensions that download.db
// knows: the rightmost dot-word whose extension is known, from the delimiter before it to
// the delimiter after it. Subjects come from the network, in code page 932: every scan
// steps over double-byte characters, so the second byte 0x5C of "表" or "ソ" is never
// taken for the backslash delimiter.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace dupvault {

// Extensions with their dot, lower case, most frequent first. Filled once and then only
// read, by any number of host threads.
class TExtensionList {
 public:
  TExtensionList() = default;
  explicit TExtensionList(std::vector<std::string> extensions);

  bool Empty() const { return ordered_.empty(); }
  const std::vector<std::string>& Items() const { return ordered_; }
  // ext must be lower case already.
  bool Contains(std::string_view ext) const { return set_.contains(std::string(ext)); }

 private:
  std::vector<std::string> ordered_;
  std::unordered_set<std::string> set_;
};

// The file name in the subject, in the subject's own letter case, or "" when no dot-word
// of it has a known extension. Delimiters: blank, tab, "\", "/", '"', "?", "*", ":".
std::string FileNameFromSubject(std::string_view subject, const TExtensionList& extensions);

// Reads the extension list from download.db: the table "extlist" when there is one, else
// the extensions of the recorded files by frequency. Empty when the file is missing or
// neither query gives one.
TExtensionList LoadExtensionList(const std::string& download_path);

}  // namespace dupvault
