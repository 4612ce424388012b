/*
 * Works out the database folder in three steps, each able to override the one before: the plugins
 * folder beside the program, a registry value, then a DBFolder key in plugin.ini. LocateDatabases
 * then builds the paths of the four databases under that folder.
 */
#include "kessel/dbfolder.h"

#include "platform/fs.h"
#include "platform/ini.h"
#include "platform/path.h"

namespace kessel {
namespace {

constexpr char kPluginsFolder[] = "plugins";
constexpr char kPluginIni[] = "plugin.ini";
constexpr char kDupvaultSection[] = "dupvault";
constexpr char kDBFolderKey[] = "DBFolder";

}  // namespace

std::string ResolveDatabaseFolder(const std::string& program_folder,
                                  const std::optional<std::string>& registry_value) {
  std::string folder = platform::IncludeTrailingPathDelimiter(
      platform::IncludeTrailingPathDelimiter(program_folder) + kPluginsFolder);
  if (registry_value && !registry_value->empty()) {
    folder = platform::IncludeTrailingPathDelimiter(*registry_value);
  }
  const std::string ini_path = folder + kPluginIni;
  // plugin.ini is looked for in the folder chosen so far, so a registry value also moves the place
  // where the ini is read.
  if (platform::FileExists(ini_path)) {
    platform::IniImage ini(ini_path);
    if (ini.Load()) {
      // The folder found so far is the default, so a missing key keeps it, and an empty value is
      // ignored as well.
      const std::string value = ini.ReadString(kDupvaultSection, kDBFolderKey, folder);
      if (!value.empty()) folder = value;
    }
  }
  // A value from the ini may lack the delimiter, so the result is given one here.
  return platform::IncludeTrailingPathDelimiter(folder);
}

std::string ResolveDatabaseFolder(const std::string& program_folder) {
  return ResolveDatabaseFolder(program_folder, RegistryDatabaseFolder());
}

DatabasePaths LocateDatabases(const std::string& database_folder) {
  DatabasePaths paths;
  paths.Folder = platform::IncludeTrailingPathDelimiter(database_folder);
  const std::string download = paths.Folder + "download.db";
  const std::string static_db = paths.Folder + "static.db";
  // download.db and static.db stay "" when absent, so callers can tell they are missing; the other
  // two paths are set even before their files exist.
  if (platform::FileExists(download)) paths.DownloadDBPath = download;
  if (platform::FileExists(static_db)) paths.StaticDBPath = static_db;
  paths.FolderCacheDBPath = paths.Folder + "foldercache.db";
  paths.CRCFileDBPath = paths.Folder + "crcfile.db";
  return paths;
}

}  // namespace kessel
