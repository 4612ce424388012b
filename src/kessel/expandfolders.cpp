#include "kessel/expandfolders.h"

#include "platform/fs.h"
#include "platform/path.h"

namespace kessel {

void ExpandFolders(const std::vector<std::string>& folders, std::vector<std::string>& files) {
  for (const std::string& folder : folders) {
    const std::string base = platform::IncludeTrailingPathDelimiter(folder);
    std::vector<std::string> subfolders;
    if (auto entries = platform::ListDirectory(folder)) {
      for (const platform::DirEntry& e : *entries) {
        if (e.IsDirectory) {
          if (!e.Name.starts_with('.')) subfolders.push_back(base + e.Name);
        } else {
          files.push_back(base + e.Name);
        }
      }
    }
    ExpandFolders(subfolders, files);
  }
}

std::vector<std::string> FilesOfPaths(const std::vector<std::string>& paths) {
  std::vector<std::string> files, folders;
  for (const std::string& path : paths) {
    (platform::DirectoryExists(path) ? folders : files).push_back(path);
  }
  ExpandFolders(folders, files);
  return files;
}

}  // namespace kessel
