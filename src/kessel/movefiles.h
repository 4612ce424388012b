// Moving found files into a collection folder: for each entry the first acceptable copy
// is moved there under the entry's own name and sub-folder, further copies are deleted,
// and source folders left empty are removed. Names and sub-folders come from list files
// written by strangers, so no entry can place a file outside the destination.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "crclist/basecrc.h"
#include "kessel/resultlist.h"

namespace kessel {

// Move options, a bit set; every caller passes both.
inline constexpr int kMoveCheckCRC = 1;   // checksum each candidate before acting on it
inline constexpr int kMoveEntryName = 4;  // the moved file takes the entry's file name
inline constexpr int kMoveOptions = kMoveCheckCRC | kMoveEntryName;

// What a move did, for the window's message box and the command line's report.
struct MoveReport {
  struct MovedFile {
    std::string From, To;
  };
  struct LeftFile {
    std::string Path;
    std::string Reason;
  };
  std::vector<MovedFile> Moved;
  std::vector<std::string> Deleted;  // further copies of moved entries
  std::vector<LeftFile> Left;        // found files neither moved nor deleted
  struct UnsafeEntry {
    std::string FileName, SubDir;
  };
  // Entries whose name or sub-folder would leave the destination: their files stay.
  std::vector<UnsafeEntry> Unsafe;
  bool Failed = false;
  std::string FailureMessage;  // "ファイルの移動に失敗しました\r\n" and the system's text
};

// The folder an entry's file goes to inside dest (its sub-folder, with either separator,
// "." parts dropped), followed by its file name when with_name is set; nullopt when the
// sub-folder is absolute, holds a drive colon or a ".." part, or the name is not a plain
// file name.
std::optional<std::string> EntryTarget(const std::string& dest, const crclist::TFileInfo& entry,
                                       bool with_name);

// Moves what the list's searches found. Progress is told the number of rows done. A copy
// of every entry of which a file was moved is appended to moved (when given). False when
// the list has no entries or a file operation failed; the first failure stops the move,
// and what was moved by then stays moved.
bool MoveFoundFiles(ResultList& list, const std::string& dest, int options,
                    const ResultList::Progress& progress, crclist::TCRCBase* moved,
                    MoveReport& report);

}  // namespace kessel
