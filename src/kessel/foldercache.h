// foldercache.db: the registered folders and, for every file found in them, its full
// path, size and CRC-32. These are the folder operations behind the finder's folder list;
// each opens its own connection and closes it before it returns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "crclist/basecrc.h"
#include "kessel/foldercachethread.h"

namespace kessel {

struct RegisteredFolder {
  int32_t FolderId = 0;
  std::string Name;        // shown in the folder list; by default the path
  std::string FolderPath;  // as registered
};

class FolderCache {
 public:
  explicit FolderCache(std::string database_path) : DatabasePath(std::move(database_path)) {}

  const std::string& GetDatabasePath() const { return DatabasePath; }

  // Creates the file with its tables and indexes when it does not exist; an existing
  // file is left as it is.
  void EnsureDatabase() const;
  // The registered folders in the order the database returns them.
  std::vector<RegisteredFolder> LoadFolders() const;

  enum class RegisterResult { Registered, AlreadyRegistered, Failed };
  // Adds the folder (the same path text is registered once); folder_id is the id of this
  // registration's own insert. The caller then builds its cache (StartCache with
  // rebuild on).
  RegisterResult RegisterFolder(const std::string& name, const std::string& path,
                                int32_t& folder_id) const;
  // False when the new name could not be stored.
  bool RenameFolder(int32_t folder_id, const std::string& name) const;
  // The registered path, "" for an unknown id.
  std::string FolderPath(int32_t folder_id) const;
  // The number of cached files of the folder, -1 when it cannot be counted.
  int64_t CachedFileCount(int32_t folder_id) const;
  // Starts an update (rebuild false) or a rebuild of the folder's cache; null for an
  // unknown folder. The build runs on its own threads; destroying it waits for its end.
  std::unique_ptr<TCreateFolderCacheThread> StartCache(int32_t folder_id, bool rebuild, int workers,
                                                       BuildTiming timing = {}) const;
  // The folder and its cached files, in one transaction.
  void RemoveFolder(int32_t folder_id) const;
  // Every cached file, of any folder and size, with a CRC of the list.
  void RemoveFilesByCRC(crclist::TCRCBase& list) const;

 private:
  std::string DatabasePath;
};

}  // namespace kessel
