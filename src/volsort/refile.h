// Re-filing a saved PAR file where the files it protects are filed: every protected name
// is classified by the host's save rules, the category most of them fall into wins, and
// the PAR file moves from the folder of its own category (and series) into the winner's.
//
// Paths are code page 932; "the delimiter" is the platform's path delimiter. Every search
// in a path matches only where a character starts and ends, never at a trail byte (the
// 0x5C of "ソ" is no delimiter).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "volsort/parbase.h"

namespace volsort {

// The folder name the host's save rules give a file name; "" when they give none.
using Classifier = std::function<std::string(const std::string& name)>;

struct TFileTypeCount {
  int32_t Hits = 0;       // protected files classified into the category
  std::string FirstName;  // the first of them
};

struct TCategory {
  std::string Name;
  TFileTypeCount Count;
};

// The categories in the order first met; names compare as the Japanese locale compares
// them (ASCII and full-width letters without regard to case; double-byte characters that
// differ in their second byte stay apart).
class TCategoryTally {
 public:
  void Add(const std::string& category, const std::string& file_name);
  // Most hits first, by the quicksort below; the order among equal counts is that sort's.
  void Sort();
  bool Empty() const { return items_.empty(); }
  const std::vector<TCategory>& Items() const { return items_; }

 private:
  std::vector<TCategory> items_;
};

// The tally's quicksort, most hits first. It is not stable, and the order it leaves among
// equal counts decides the winner: two categories of one file each change places.
void SortByHits(std::vector<TCategory>& items);

// Position of the first occurrence of needle in text that starts and ends at character
// boundaries, or npos.
std::size_t FindAtCharStart(std::string_view text, std::string_view needle);

// True when a text can stand as one folder name inside a path without leaving the folder
// around it: not empty, not only dots ("." and ".." climb; Windows drops trailing dots),
// and without a path delimiter ('\' or '/', single-byte), a drive colon or a control
// byte. Checked on the code page 932 bytes, the form the path is built in.
bool IsSafeFolderName(std::string_view name);

// The path the PAR file moves to, from the saved path, the PAR file's own category and the
// winning category with the first name filed there:
// - folder step: the first "\own\" of the saved path becomes "\top\" (not when own is
//   empty: "\\" would only match a doubled delimiter or a network path's start);
// - series step: the first "\series of the saved file name\" of the result becomes
//   "\series of first_name\" (not when either series is empty, nor when the new one is no
//   safe folder name: a name from the PAR file must never lead the file elsewhere).
std::string RefiledPath(const std::string& saved_path, const std::string& own,
                        const TCategory& top);

// After a move: removes the saved path's folders from the deepest up while they are empty;
// stops at the first that cannot be removed, and never touches a root.
void RemoveEmptiedFolders(const std::string& saved_path);

// The categories of the reader's entries; names of PAR files are skipped, and so are names
// the host classifies nowhere.
TCategoryTally TallyEntries(const TPARBase& reader, const Classifier& classify);

// Moves the saved PAR file into the top category's folder (sorting the tally), creating the
// folders it needs and removing the folders it leaves empty. The new path on success;
// nullopt when the tally is empty, the path would not change (letter case aside) or the
// rename fails (the target exists, or the file cannot be moved), in which case the file
// stays where it is.
std::optional<std::string> MoveToTopCategory(TCategoryTally tally, const std::string& own,
                                             const std::string& saved_path);

}  // namespace volsort
