#include "kessel/movefiles.h"

#include <random>

#include "kessel/filechecksum.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/shell.h"
#include "platform/text.h"

namespace kessel {
namespace {

constexpr char kMoveFailed[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x88\xDA\x93\xAE\x82\xC9"
    "\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\r\n";

// Reasons a found file is left where it is.
constexpr char kVanished[] = "no longer exists";
constexpr char kSizeDiffers[] = "size differs from the entry";
constexpr char kEmpty[] = "empty file for an entry with content";
constexpr char kUnreadable[] = "cannot be read";
constexpr char kCRCDiffers[] = "CRC-32 differs from the entry";
constexpr char kInPlace[] = "already in place";

bool IsSeparatorAt(std::string_view s, std::size_t i) {
  return (s[i] == '\\' || s[i] == '/') && !platform::IsTrailByteAt(s, i);
}

// Parts of a sub-folder, split at either separator; nullopt when it is absolute.
std::optional<std::vector<std::string>> SplitSubDir(std::string_view subdir) {
  std::vector<std::string> parts;
  if (!subdir.empty() && IsSeparatorAt(subdir, 0)) return std::nullopt;
  std::string part;
  for (std::size_t i = 0; i < subdir.size(); ++i) {
    if (IsSeparatorAt(subdir, i)) {
      parts.push_back(std::move(part));
      part.clear();
    } else {
      part += subdir[i];
    }
  }
  parts.push_back(std::move(part));
  return parts;
}

// Only dots and blanks: Windows trims trailing dots and blanks from a part, so "..." or
// ".. " could stand for "..".
bool OnlyDotsAndBlanks(std::string_view part) {
  return part.find_first_not_of(". ") == std::string_view::npos;
}

bool HasColonOrSeparator(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (platform::IsTrailByteAt(s, i)) continue;
    if (s[i] == ':' || s[i] == '\\' || s[i] == '/') return true;
  }
  return false;
}

// A move that never loses the file: a rename within the volume, or else a copy that is
// checksummed before the source is deleted.
bool MoveChecked(const std::string& from, const std::string& to) {
  if (platform::MoveFileWithinVolume(from, to)) return true;
  if (!platform::FileExists(from)) return false;
  const std::optional<FileChecksum> source = ChecksumFile(from);
  if (!source) return false;
  // A name of its own, so that no file of that name can be taken for the copy.
  const std::string part = to + ".kessel-part" + std::to_string(std::random_device{}());
  if (!platform::CopyFileExclusive(from, part)) return false;
  const std::optional<FileChecksum> copy = ChecksumFile(part);
  if (!copy || copy->Length != source->Length || copy->CRC != source->CRC ||
      !platform::MoveFileWithinVolume(part, to)) {
    platform::DeleteFile(part);
    return false;
  }
  if (platform::ShellDeleteFile(from)) return true;
  // The source stays: the copy goes again, so that the file is in one place only.
  platform::DeleteFile(to);
  return false;
}

// Removes the folder when it is empty, then its parents while they become empty.
void RemoveEmptiedFolders(const std::string& file) {
  std::string folder = platform::ExcludeTrailingPathDelimiter(platform::ExtractFilePath(file));
  while (!folder.empty() && folder.back() != ':' && platform::RemoveDir(folder)) {
    folder = platform::ExcludeTrailingPathDelimiter(platform::ExtractFilePath(folder));
  }
}

}  // namespace

std::optional<std::string> EntryTarget(const std::string& dest, const crclist::TFileInfo& entry,
                                       bool with_name) {
  const auto parts = SplitSubDir(entry.SubDir);
  if (!parts) return std::nullopt;
  std::string target = dest;
  for (const std::string& part : *parts) {
    if (part.empty() || part == ".") continue;
    if (OnlyDotsAndBlanks(part) || HasColonOrSeparator(part)) return std::nullopt;
    target = platform::IncludeTrailingPathDelimiter(target) + part;
  }
  if (with_name) {
    const std::string& name = entry.FileName;
    if (name.empty() || OnlyDotsAndBlanks(name) || HasColonOrSeparator(name)) return std::nullopt;
    target = platform::IncludeTrailingPathDelimiter(target) + name;
  }
  return target;
}

bool MoveFoundFiles(ResultList& list, const std::string& dest, int options,
                    const ResultList::Progress& progress, crclist::TCRCBase* moved,
                    MoveReport& report) {
  if (list.GetList().GetCount() == 0) return false;
  const bool with_name = (options & kMoveEntryName) != 0;
  for (int row = 0; row < list.RowCount() && !report.Failed; ++row) {
    const crclist::TFileInfo& entry = *list.GetList().GetItem(row);
    FoundList& found = list.FoundOf(row);
    bool entry_moved = false;
    const std::optional<std::string> entry_target = EntryTarget(dest, entry, with_name);
    if (!entry_target) {
      if (!found.empty()) report.Unsafe.push_back({entry.FileName, entry.SubDir});
      if (progress) progress(row + 1);
      continue;
    }
    const std::vector<std::string> paths = found.Paths();
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
      const std::string& source = *it;
      const auto leave = [&](const char* reason) {
        found.Remove(source);
        report.Left.push_back({source, reason});
      };
      const int64_t length = platform::GetFileSize(source);
      if (length < 0) {
        leave(kVanished);
        continue;
      }
      if (entry.Size != -1 && crclist::RecordSize(static_cast<uint64_t>(length)) != entry.Size) {
        leave(kSizeDiffers);
        continue;
      }
      // An empty file is the entry's file only when the entry's content is empty too.
      if (length == 0 && entry.CRC != 0) {
        leave(kEmpty);
        continue;
      }
      if ((options & kMoveCheckCRC) && length != 0) {
        const std::optional<FileChecksum> sum = ChecksumFile(source);
        if (!sum) {
          leave(kUnreadable);
          continue;
        }
        if (sum->CRC != entry.CRC) {
          leave(kCRCDiffers);
          continue;
        }
      }
      std::string target = *entry_target;
      const std::string folder = with_name ? platform::ExtractFilePath(target)
                                           : platform::IncludeTrailingPathDelimiter(target);
      platform::ForceDirectories(folder);
      if (!with_name) target = folder + platform::ExtractFileName(source);
      // The source itself, however it is spelled, is in place already.
      if (platform::SameText(source, target) || platform::SameFile(source, target)) {
        leave(kInPlace);
        continue;
      }
      const bool ok = entry_moved ? platform::ShellDeleteFile(source) : MoveChecked(source, target);
      if (!ok) {
        report.Failed = true;
        report.FailureMessage = kMoveFailed + platform::LastErrorMessage();
        break;
      }
      found.Remove(source);
      if (entry_moved) {
        report.Deleted.push_back(source);
      } else {
        entry_moved = true;
        report.Moved.push_back({source, target});
      }
      RemoveEmptiedFolders(source);
    }
    if (entry_moved && moved != nullptr) moved->Add(&entry);
    if (progress) progress(row + 1);
  }
  return !report.Failed;
}

}  // namespace kessel
