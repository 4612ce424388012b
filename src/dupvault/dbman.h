// download.db: where it lives beside static.db, its schema, its creation, the conversion
// of an old-format dlfile.db into it, and the move of databases an earlier layout kept in
// the plug-in's own folder.
//
// Every operation opens its own connection and closes it before it returns; SQLite's
// locking with the busy time-out is the only coordination with other threads and with
// kessel.
#pragma once

#include <functional>
#include <string>

namespace dupvault {

inline constexpr const char* kDownloadDBName = "download.db";
inline constexpr const char* kStaticDBName = "static.db";
inline constexpr const char* kOldDownloadDBName = "dlfile.db";

// The database files of one database folder (which ends in a path delimiter).
struct TDatabasePaths {
  std::string DBFolder;
  std::string StaticPath;
  std::string DownloadPath;

  static TDatabasePaths In(const std::string& folder);
  bool Known() const { return !DBFolder.empty(); }
};

using TLogFn = std::function<void(const std::string& line)>;

// What the conversion window shows; the window itself is the DLL's.
class IConvertProgress {
 public:
  virtual ~IConvertProgress() = default;
  virtual void Show() = 0;
  virtual void Repaint() = 0;
  // After each batch of rows is committed, and once with (0, 0, total) before the first.
  virtual void Report(int percent, int count, int total) = 0;
  virtual void Close() = 0;
};

// Creates download.db with its table and indexes when it is missing (logged once), then
// converts database folder + "dlfile.db" when there is one. The old file is deleted only
// after a conversion in which every row was read and stored; rows are committed in batches
// of 100, each batch reported to progress (which may be null).
void CreateOrConvertDownloadDB(const TDatabasePaths& paths, const TLogFn& log,
                               IConvertProgress* progress);

// Makes sure static.db (with an index by CRC and size for the file check) and download.db
// exist, converting an old dlfile.db.
void PrepareDatabases(const TDatabasePaths& paths, const TLogFn& log, IConvertProgress* progress);

// Moves dlfile.db and static.db left in the plug-in's folder by an earlier layout into the
// database folder: dlfile.db by a file move (it is converted later), static.db by copying
// its collections into the database folder's static.db. Nothing happens when both folders
// are one. The old static.db is deleted only after its collections were all copied and
// committed; a copy that fails leaves the new file as it was.
void MoveOldDatabases(const std::string& module_folder, const TDatabasePaths& paths,
                      const TLogFn& log);

}  // namespace dupvault
