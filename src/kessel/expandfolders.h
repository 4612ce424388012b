// Dropped or named paths turned into a list of files: the paths that are not folders in
// their order, then the files under the folders, depth first.
#pragma once

#include <string>
#include <vector>

namespace kessel {

// Appends the files under each folder to files: a folder's own entries first (files in
// listing order), then its subfolders one after the other. Subfolders whose names begin
// with "." are not entered; files whose names begin with "." are taken.
void ExpandFolders(const std::vector<std::string>& folders, std::vector<std::string>& files);

// Splits paths into folders and the rest, and returns the rest followed by the files
// under the folders.
std::vector<std::string> FilesOfPaths(const std::vector<std::string>& paths);

}  // namespace kessel
