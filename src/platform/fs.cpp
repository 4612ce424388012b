// The parts of the file system service that need no OS call of their own.
#include "platform/fs.h"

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

}  // namespace platform
