// Small databases and a plug-in engine for dupvault's tests: rows go in and come out
// through plain SQL, apart from the code under test.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "dupvault/vault.h"
#include "support/tempdir.h"

struct DownloadRow {
  int32_t dlday = 0;
  std::string fullpath, filename, fileext;
  uint32_t crc = 0, size = 0;
  bool operator==(const DownloadRow&) const = default;
};
void PrintTo(const DownloadRow& r, std::ostream* out);

// Runs statements on a database file (created when missing); fails the test on an error.
void RunSQL(const std::string& path, const std::vector<std::string>& statements);
// An empty download.db with its table and indexes.
void MakeDownloadDB(const std::string& path);
void InsertDownloadRows(const std::string& path, const std::vector<DownloadRow>& rows);
// Every row in the order of insertion.
std::vector<DownloadRow> DownloadRows(const std::string& path);
// An old-format dlfile.db of n rows: day 40000 + i, full path folder + "file<i>.r<i % 7>"
// in `filename`, CRC 4,000,000,000 + i, no size.
void MakeOldDownloadDB(const std::string& path, int rows, const std::string& folder);
// A collection in static.db (created when missing) with entries of these names, CRCs and
// sizes.
struct StaticEntry {
  std::string name;
  uint32_t crc;
  int32_t size;
};
void AddStaticCollection(const std::string& path, const std::string& collection,
                         const std::vector<StaticEntry>& entries);

// The lines an engine logged, safe to add to from any thread.
class LogLines {
 public:
  void Add(const std::string& line);
  // The lines so far in UTF-8, and forgets them.
  std::vector<std::string> Take();

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// An engine whose settings folder is a fresh folder holding the given plugin.ini (UTF-8
// text), with the day fixed at kToday and a short background pause.
class VaultFixture {
 public:
  static constexpr int32_t kToday = 46000;
  explicit VaultFixture(const std::string& ini_utf8 = "", int background_ms = 5);

  std::string Settings(const std::string& name) const { return settings / name; }
  std::string DownloadPath() const { return Settings("download.db"); }
  std::string StaticPath() const { return Settings("static.db"); }
  // Replaces the switches in use (the folder stays).
  void Set(const std::function<void(dupvault::DupvaultSettings&)>& edit);

  TempDir module, settings;
  LogLines log;
  dupvault::TDupVault vault;
};

// A file record whose name lives as long as the record.
struct FileRecord {
  std::string name;
  int64_t size;
  uint32_t crc;
  int32_t value = 0;
  dupvault::TFileRecordView View() const { return {value, name, size, crc}; }
};
