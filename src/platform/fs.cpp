// The parts of the file system service that need no OS call of their own.
#include "platform/fs.h"

#include <new>
#include <stdexcept>

#include "platform/path.h"

namespace platform {

bool ForceDirectories(const std::string& path) {
  if (path.empty()) return false;
  const std::string dir = ExcludeTrailingPathDelimiter(path);
  if (dir.empty()) return DirectoryExists(path);  // the root
  if (DirectoryExists(dir)) return true;
  // Each step is strictly shorter, so this ends; "Q:" is its own parent on Windows.
  const std::string parent = ExtractFilePath(dir);
  if (!parent.empty() && parent != dir && !ForceDirectories(parent)) return false;
  // Another thread may have created it meanwhile.
  return CreateDir(dir) || DirectoryExists(dir);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  try {
    std::string data;
    const int64_t size = GetFileSize(path);
    if (size > 0 && uint64_t(size) < data.max_size()) data.reserve(std::size_t(size));
    if (!ReadFileChunks(path, [&](const char* p, std::size_t n) { data.append(p, n); }))
      return std::nullopt;
    return data;
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // larger than the address space can hold
  } catch (const std::length_error&) {
    return std::nullopt;
  }
}

}  // namespace platform
