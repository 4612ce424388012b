/*
 * Expands folders into their files recursively. Each folder's files are appended as it is listed,
 * then its subfolders are expanded one after another. A stack of ancestors stops links from
 * leading the walk back into a folder already being expanded.
 */
#include "kessel/expandfolders.h"

#include <algorithm>

#include "platform/fs.h"
#include "platform/path.h"

namespace kessel {

namespace {

// ancestors: the folders being expanded, outermost first. A link back to one of them is
// not entered: the walk would never end.
void Expand(const std::vector<std::string>& folders, std::vector<std::string>& files,
            std::vector<std::string>& ancestors) {
  for (const std::string& folder : folders) {
    const std::string base = platform::IncludeTrailingPathDelimiter(folder);
    std::vector<std::string> subfolders;
    // A folder that cannot be listed contributes no files and no subfolders.
    if (auto entries = platform::ListDirectory(folder)) {
      for (const platform::DirEntry& e : *entries) {
        if (e.IsDirectory) {
          if (e.Name.starts_with('.')) continue;
          const std::string sub = base + e.Name;
          const auto up = [&](const std::string& a) { return platform::SameFile(sub, a); };
          // Only links are compared against the current folder and its ancestors; a plain
          // subfolder cannot lead back up the tree.
          if (e.IsLink && (up(folder) || std::any_of(ancestors.begin(), ancestors.end(), up))) {
            continue;
          }
          subfolders.push_back(sub);
        } else {
          files.push_back(base + e.Name);
        }
      }
    }
    // The current folder is on the ancestor stack only while its own subfolders are expanded, then
    // it is popped so that its siblings see only the ancestors they share.
    ancestors.push_back(folder);
    Expand(subfolders, files, ancestors);
    ancestors.pop_back();
  }
}

}  // namespace

void ExpandFolders(const std::vector<std::string>& folders, std::vector<std::string>& files) {
  std::vector<std::string> ancestors;
  Expand(folders, files, ancestors);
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
