// Files and folders through the W APIs; code page 932 paths are converted with 932
// stated explicitly (wide_win32.h).
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/path.h"
#include "platform/wide_win32.h"

namespace platform {
namespace {

// Owns one Win32 file handle and closes it when it goes out of scope, with INVALID_HANDLE_VALUE
// marking none. It cannot be copied, so each handle is closed once. Close reports whether
// CloseHandle succeeded, for writers that must check it, and leaves the destructor nothing more to
// do.
class FileHandle {
 public:
  explicit FileHandle(HANDLE h) : h_(h) {}
  ~FileHandle() { Close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  bool Close() {
    const bool closed = ok() && CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE h_;
};

bool Attributes(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
  return GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data) != 0;
}

// For example, high 1 and low 0 give 4294967296.
int64_t SizeOf(DWORD high, DWORD low) {
  return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

}  // namespace

bool FileExists(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return Attributes(path, data) && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return Attributes(path, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

int64_t GetFileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!Attributes(path, data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return -1;
  return SizeOf(data.nFileSizeHigh, data.nFileSizeLow);
}

std::optional<std::vector<DirEntry>> ListDirectory(const std::string& folder) {
  // For example, "C:\data" becomes the pattern "C:\data\*", and a trailing separator is not
  // doubled.
  const std::wstring pattern = Wide(IncludeTrailingPathDelimiter(folder) + "*");
  WIN32_FIND_DATAW fd;
  HANDLE find = FindFirstFileW(pattern.c_str(), &fd);
  std::vector<DirEntry> entries;
  if (find == INVALID_HANDLE_VALUE) {
    // An empty drive root has no "." either; anything else is a folder we cannot read.
    if (GetLastError() == ERROR_FILE_NOT_FOUND && DirectoryExists(folder)) return entries;
    return std::nullopt;
  }
  do {
    const std::wstring_view name = fd.cFileName;
    // In a do-while, continue jumps to the condition, so FindNextFileW still advances past "." and
    // "..".
    if (name == L"." || name == L"..") continue;
    DirEntry entry;
    entry.Name = Narrow(name);
    entry.IsDirectory = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Any reparse point counts as a link, a junction included.
    entry.IsLink = (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    entry.Size = entry.IsDirectory ? 0 : SizeOf(fd.nFileSizeHigh, fd.nFileSizeLow);
    entries.push_back(std::move(entry));
  } while (FindNextFileW(find, &fd));
  FindClose(find);
  return entries;
}

bool CreateDir(const std::string& path) {
  return CreateDirectoryW(Wide(path).c_str(), nullptr) != 0;
}

bool RemoveDir(const std::string& path) {
  return RemoveDirectoryW(Wide(path).c_str()) != 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING, MoveFileW fails when `to` exists.
  return MoveFileW(Wide(from).c_str(), Wide(to).c_str()) != 0;
}

bool DeleteFile(const std::string& path) {
  return DeleteFileW(Wide(path).c_str()) != 0;
}

bool MoveFileWithinVolume(const std::string& from, const std::string& to) {
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of copying.
  return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool CopyFileExclusive(const std::string& from, const std::string& to) {
  const std::wstring target = Wide(to);
  // TRUE makes CopyFileW fail rather than overwrite an existing `to`.
  if (CopyFileW(Wide(from).c_str(), target.c_str(), TRUE)) return true;
  // A copy that failed half way may have left its target; one that existed is not ours.
  if (GetLastError() != ERROR_FILE_EXISTS) DeleteFileW(target.c_str());
  return false;
}

SmallFileRead ReadSmallFile(const std::string& path, std::size_t max_size, std::string& content) {
  content.clear();
  // No sharing, as the mapped stream opens a file.
  FileHandle file(CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.ok()) return SmallFileRead::Failed;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size)) return SmallFileRead::Failed;
  if (static_cast<uint64_t>(size.QuadPart) > max_size) return SmallFileRead::TooLarge;
  // One byte more than the size: for example, a 10-byte file gets an 11-byte buffer, and a full
  // buffer means the file grew.
  content.resize(static_cast<std::size_t>(size.QuadPart) + 1);
  std::size_t got = 0;
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file.get(), content.data() + got, DWORD(content.size() - got), &n, nullptr)) {
      content.clear();
      return SmallFileRead::Failed;
    }
    got += n;
    // ReadFile reports 0 bytes at the end of the file.
    if (n == 0 || got == content.size()) break;
  }
  // A filled buffer means at least one byte beyond the reported size, so the file is treated as
  // too large.
  if (got == content.size()) {
    content.clear();
    return SmallFileRead::TooLarge;
  }
  content.resize(got);
  return SmallFileRead::Read;
}

bool SameFile(const std::string& a, const std::string& b) {
  // No access asked for, only the attributes: a file another program holds open still
  // answers. FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened too.
  const auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    FileHandle h(CreateFileW(Wide(path).c_str(), 0,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return h.ok() && GetFileInformationByHandle(h.get(), &info);
  };
  BY_HANDLE_FILE_INFORMATION ia, ib;
  return identity(a, ia) && identity(b, ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

bool ReadFileChunks(const std::string& path,
                    const std::function<void(const char*, std::size_t)>& consume) {
  // Unlike ReadSmallFile, this shares everything, so a file other programs hold open can still be
  // read. Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open, which gives false.
  FileHandle file(CreateFileW(Wide(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.ok()) return false;
  LARGE_INTEGER size;
  std::vector<char> buf(
      ReadBufferSize(GetFileSizeEx(file.get(), &size) ? int64_t(size.QuadPart) : -1));
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), buf.data(), DWORD(buf.size()), &got, nullptr)) return false;
    if (got == 0) return true;
    // The buffer is reused for the next read, so consume must copy whatever it keeps.
    consume(buf.data(), got);
  }
}

bool WriteWholeFile(const std::string& path, std::string_view data) {
  static std::atomic<unsigned> counter{0};
  const std::wstring target = Wide(path);
  const std::wstring temp = target + L".tmp" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(counter.fetch_add(1));
  // CREATE_NEW fails when a file of that temporary name already exists, so the cleanup below never
  // removes a file this call did not create.
  FileHandle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.ok()) return false;
  bool ok = true;
  while (ok && !data.empty()) {
    // WriteFile takes a DWORD count, so data goes in pieces of at most 1 MiB; for example, 2.5 MiB
    // is written as 1, 1 and 0.5 MiB.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 20));
    DWORD written = 0;
    // A short write counts as failure.
    ok = WriteFile(file.get(), data.data(), chunk, &written, nullptr) && written == chunk;
    data.remove_prefix(chunk);
  }
  // The data must be on disk before the rename makes it the file, or a crash could
  // leave an empty settings file in place of the old one.
  ok = ok && FlushFileBuffers(file.get());
  // Close runs even after a failure, so the handle is released before the temporary file is moved
  // or deleted.
  ok = file.Close() && ok;
  // MOVEFILE_WRITE_THROUGH makes the call return only once the move has been flushed to disk.
  ok = ok && MoveFileExW(temp.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileW(temp.c_str());
  return ok;
}

}  // namespace platform
