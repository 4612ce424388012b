// Where the finder's databases are. The database folder is shared with dupvault: the
// "plugins" folder beside the program, unless the registry names another, unless the
// plugin.ini found there names dupvault's own.
#pragma once

#include <optional>
#include <string>

namespace kessel {

// The registry value "DatabaseFolder" of the host's key (win32); nullopt elsewhere and
// when the key or value is missing.
std::optional<std::string> RegistryDatabaseFolder();

// The database folder, with a trailing delimiter, for a program in program_folder:
// program folder + "plugins", replaced by registry_value when given, replaced by the key
// "DBFolder" of section "dupvault" of the plugin.ini in the folder found so far. An empty
// registry value or key counts as not set: an empty folder would put the databases in
// whatever the current folder happens to be.
std::string ResolveDatabaseFolder(const std::string& program_folder,
                                  const std::optional<std::string>& registry_value);
// The same with the registry value read from the registry.
std::string ResolveDatabaseFolder(const std::string& program_folder);

// The database paths of a database folder. download.db and static.db are kept only when
// they exist (they belong to dupvault, which creates them); the other two are always set.
struct DatabasePaths {
  std::string Folder;             // with a trailing delimiter
  std::string DownloadDBPath;     // "" when download.db does not exist
  std::string StaticDBPath;       // "" when static.db does not exist
  std::string FolderCacheDBPath;  // foldercache.db, created on first use
  std::string CRCFileDBPath;      // crcfile.db, created on first use
};
DatabasePaths LocateDatabases(const std::string& database_folder);

}  // namespace kessel
