// Files and folders by code page 932 path. The win32 backend converts paths to UTF-16
// with code page 932; the POSIX backend to UTF-8.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// <windows.h> defines DeleteFile as a macro (DeleteFileW under UNICODE), which would
// rename ours wherever both headers are included; Win32 callers name DeleteFileW.
#ifdef DeleteFile
#undef DeleteFile
#endif

namespace platform {

struct DirEntry {
  std::string Name;  // code page 932, no folder part
  int64_t Size = 0;
  bool IsDirectory = false;
  // A symbolic link or (on Windows) a junction or other reparse point; Size and
  // IsDirectory describe what it leads to. A walk of a tree that follows links must
  // watch for one that leads back up.
  bool IsLink = false;
};

bool FileExists(const std::string& path);       // a file, not a folder
bool DirectoryExists(const std::string& path);  // a folder
// -1 when the file does not exist.
int64_t GetFileSize(const std::string& path);

// Entries of a folder, without "." and ".."; nullopt when the folder cannot be read.
std::optional<std::vector<DirEntry>> ListDirectory(const std::string& folder);

bool CreateDir(const std::string& path);                          // one level
bool ForceDirectories(const std::string& path);                   // every missing level
bool RemoveDir(const std::string& path);                          // an empty folder
bool RenameFile(const std::string& from, const std::string& to);  // fails when `to` exists
bool DeleteFile(const std::string& path);
// Renames a file within its volume, replacing a file at `to`. Never copies: false across
// volumes (and file systems), so that a caller can copy, check the copy and only then
// delete the source.
bool MoveFileWithinVolume(const std::string& from, const std::string& to);
// Copies a file's content to a new file; false (and no file left at `to`) when `to`
// exists or any step fails.
bool CopyFileExclusive(const std::string& from, const std::string& to);

enum class SmallFileRead { Read, TooLarge, Failed };
// Reads a whole file of at most max_size bytes into content, opened as the mapped file
// stream opens a file (on Windows sharing nothing, so that a file another program holds
// open is refused rather than read half written). TooLarge leaves content empty; Failed
// when the file cannot be opened or read. For many small files reading beats mapping,
// whose set-up and tear-down cost more than the bytes.
SmallFileRead ReadSmallFile(const std::string& path, std::size_t max_size, std::string& content);

// True when both paths exist and name one file or folder, however they are spelled: "."
// and "..", either separator and a drive letter on Windows, the letter case the file
// system ignores, links. Decided by the file's identity (volume and file number), not by
// comparing texts, which no spelling rule can make complete.
bool SameFile(const std::string& a, const std::string& b);

// The largest piece ReadFileChunks hands over: small enough that a piece is still in the
// CPU's second-level cache when consume reads it (a CRC-32 of a cached file this way runs
// at about 0.9 of plain reads, against 0.81-0.87 with 1 MiB pieces), large enough that the
// calls cost little (64 KiB pieces were slower again). bench/filecrc_bench measures it.
inline constexpr std::size_t kReadChunkSize = std::size_t(256) << 10;
// The buffer for reading a file of that many bytes: a small file needs no large buffer,
// and one byte more than its size shows the end in the same read.
inline std::size_t ReadBufferSize(int64_t file_size) {
  if (file_size < 0 || uint64_t(file_size) >= kReadChunkSize) return kReadChunkSize;
  return std::max<std::size_t>(std::size_t(file_size) + 1, 4096);
}

// Reads a file from start to end in pieces, handing each to consume, so that a file larger
// than memory can still be processed. False when the file cannot be opened or read (a
// folder included); consume may have seen part of the file by then.
bool ReadFileChunks(const std::string& path,
                    const std::function<void(const char* data, std::size_t size)>& consume);
// nullopt when the file cannot be read or is too large to hold in memory.
std::optional<std::string> ReadWholeFile(const std::string& path);
// Replaces the file; the old content survives a failed write (temporary + rename).
bool WriteWholeFile(const std::string& path, std::string_view data);

}  // namespace platform
