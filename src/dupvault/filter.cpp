// The article filter: a subject naming a file that is already recorded by exactly that
// name is filtered, unless its series is one the user excluded.
#include <algorithm>

#include "database/db_operate.h"
#include "database/silently.h"
#include "database/sqlformat.h"
#include "dupvault/vault.h"
#include "platform/text.h"
#include "plugin_common/plugincommon.h"

namespace dupvault {

namespace {

constexpr std::string_view kSeriesDelimiters = "_()~[]+-";
constexpr int kSeriesMaxSuffix = 3;
// A series name needs more characters than this.
constexpr std::size_t kMinimumSeriesLength = 0;

bool HasRow(const std::string& path, const std::string& sql) {
  database::TSQLiteDB db;
  if (!db.Open(path, false)) return false;
  db.Exec("BEGIN;");
  bool found;
  {
    database::TFreeSQLiteResult rows;
    found = db.Exec(sql, &rows) && rows->Next() == 1;
  }
  db.Exec("COMMIT;");
  return found;
}

}  // namespace

bool TDupVault::Filter(std::string_view subject) const {
  return database::Silently(false, [&] {
    const std::string name = FileNameFromSubject(subject, *Extensions());
    if (name.empty()) return false;
    const std::string series =
        plugin_common::ExtractSeriesName(name, kSeriesDelimiters, kSeriesMaxSuffix);
    if (series.size() <= kMinimumSeriesLength) return false;
    const auto state = Current();
    const auto& excluded = state->Settings.ExcludedSeries;
    if (std::find(excluded.begin(), excluded.end(), platform::AnsiLowerCase(series)) !=
        excluded.end())
      return false;
    return HasRow(state->Paths.StaticPath,
                  database::FormatSQL(
                      "SELECT filename FROM collection_crcdata WHERE filename = '%s';", {name})) ||
           HasRow(state->Paths.DownloadPath,
                  database::FormatSQL("SELECT filename FROM dlfile_crcdata WHERE filename = '%s';",
                                      {name}));
  });
}

}  // namespace dupvault
