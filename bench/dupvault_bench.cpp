// dupvault's latencies on full-sized databases (native build):
//
//   scripts/build.sh native dupvault_bench
//   build/native/bench/dupvault_bench [--benchmark_filter=...]
//
// A temporary folder gets download.db with 1,000,000 rows and static.db with 100,000
// entries in 100 collections (generated once, in a minute or so). Every call is timed on
// its own; each benchmark reports the median and 99th percentile of its calls in
// microseconds:
//   Baseline/Lookup    open download.db, one indexed lookup by CRC and size, close: the
//                      least a file check can do, since each check opens its own
//                      connection; the baseline of the lookups
//   FileCheck/Miss     a file check found in neither database (two lookups)
//   FileCheck/Static   one found in static.db
//   FileCheck/Download one found in download.db (static.db asked first, a refresh queued)
//   Filter/Hit, /Miss  the filter on a subject naming a recorded file, and one naming none
//   Baseline/Write     open download.db, insert one row, commit, close: the baseline of
//   Record             recording one saved file (its INSERT flushed in its own commit)
//   Expiry/OneShot     the one-shot expiry of 500,000 of 1,000,000 rows (milliseconds)
//   Blocking/Queue     adding a statement to the waiting list (what a host thread waits
//                      for the plug-in lock for) while the background expiry works
//                      through 500,000 queued records at its pace of one step a second,
//                      against Blocking/QueueAlone without it; /QueueEveryMs with a step
//                      every millisecond instead, the worst case
//   Blocking/Check     a file check meanwhile (it may wait for the SQLite lock of the
//                      thread's commit), against Blocking/CheckAlone; /CheckEveryMs likewise
// The summary gives the ratios to the baselines and whether the goals hold: a file check
// and a filter call under 1 ms at the median, and no host thread blocked by the
// background expiry for more than a few milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "database/db_operate.h"
#include "database/sqlformat.h"
#include "dupvault/vault.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/text.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint32_t kDownloadRows = 1000000;
constexpr uint32_t kStaticRows = 100000;
constexpr uint32_t kCollections = 100;

// Distinct, repeatable, never 0.
uint32_t Crc(uint32_t i) {
  uint32_t x = i * 2654435761u + 0x9E3779B9u;
  x ^= x >> 15;
  x *= 2246822519u;
  return (x ^ (x >> 13)) | 1u;
}
uint32_t Size(uint32_t i) {
  return 100000 + i * 13;
}
const char* Ext(uint32_t i) {
  static const char* exts[] = {".rar", ".avi", ".mkv", ".zip", ".mp4", ".par2", ".r00", ".sfv"};
  return exts[i % 8];
}
std::string DownloadName(uint32_t i) {
  return "show.s" + std::to_string(i / 1000 % 100) + ".e" + std::to_string(i % 1000) + "." +
         std::to_string(i) + Ext(i);
}
std::string StaticName(uint32_t i) {
  return "owned." + std::to_string(i) + ".mkv";
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "dupvault_bench: %s\n", what.c_str());
  std::exit(1);
}

void Run(database::TSQLiteDB& db, const std::string& sql) {
  if (!db.Exec(sql)) Fail(sql + ": " + db.LastError());
}

// download.db of kDownloadRows rows; every other row `expired_day` old when given.
void FillDownloadDB(const std::string& folder, int32_t day, int32_t expired_day) {
  dupvault::PrepareDatabases(dupvault::TDatabasePaths::In(folder), nullptr, nullptr);
  database::TSQLiteDB db;
  if (!db.Open(folder + "download.db", false)) Fail("cannot open download.db");
  Run(db, "PRAGMA synchronous = OFF;");
  Run(db, "PRAGMA cache_size = 100000;");
  Run(db, "BEGIN;");
  for (uint32_t i = 0; i < kDownloadRows; ++i) {
    const std::string name = DownloadName(i);
    Run(db, database::FormatSQL(
                "INSERT INTO dlfile_crcdata(dlday,fullpath,filename,fileext,crc,size) values "
                "(%d,'%s','%s','%s',%u,%u);",
                {i % 2 ? expired_day : day, "D:\\dl\\" + name, name, std::string(Ext(i)), Crc(i),
                 Size(i)}));
  }
  Run(db, "COMMIT;");
}

void FillStaticDB(const std::string& folder) {
  database::TSQLiteDB db;
  if (!db.Open(folder + "static.db", false)) Fail("cannot open static.db");
  Run(db, "PRAGMA synchronous = OFF;");
  Run(db, "BEGIN;");
  for (uint32_t c = 1; c <= kCollections; ++c)
    Run(db,
        "INSERT INTO collectionnames (collectionname) values ('set " + std::to_string(c) + "');");
  for (uint32_t i = 0; i < kStaticRows; ++i)
    Run(db, database::FormatSQL("INSERT INTO collection_crcdata (collectionid,filename,size,crc,"
                                "subdir) values (%d,'%s',%d,%u,'');",
                                {int32_t(i % kCollections + 1), StaticName(i), int32_t(Size(i)),
                                 Crc(kDownloadRows + i)}));
  Run(db, "COMMIT;");
}

// The generated files: the main folder, and a template with half its rows expired.
class Databases {
 public:
  Databases() {
    root_ = fs::temp_directory_path() /
            ("qorv-dupvault-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(root_ / "main");
    fs::create_directories(root_ / "expiry");
    const int32_t today = platform::Today();
    std::fprintf(stderr, "generating databases in %s ...\n", root_.string().c_str());
    FillDownloadDB(Folder("main"), today - 1, today - 1);
    FillStaticDB(Folder("main"));
    FillDownloadDB(Folder("expiry"), today - 1, today - 30);
    // The static index the file check asks by (made by PrepareDatabases).
    dupvault::PrepareDatabases(dupvault::TDatabasePaths::In(Folder("main")), nullptr, nullptr);
  }
  ~Databases() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string Folder(const std::string& name) const {
    return platform::Utf16ToCp932((root_ / name).u16string()) + "/";
  }
  // A fresh copy of the expiry template in its own folder.
  std::string ExpiryCopy(const std::string& name) const {
    fs::create_directories(root_ / name);
    fs::copy_file(root_ / "expiry" / "download.db", root_ / name / "download.db",
                  fs::copy_options::overwrite_existing);
    return Folder(name);
  }

 private:
  fs::path root_;
};

const Databases& Files() {
  static const Databases files;
  return files;
}

std::unique_ptr<dupvault::TDupVault> Vault(const std::string& folder, int timing,
                                           int interval_ms = 1000) {
  auto vault =
      std::make_unique<dupvault::TDupVault>(nullptr, "", dupvault::TVaultOptions{interval_ms, {}});
  vault->SetSettingsFolder(folder);
  dupvault::DupvaultSettings s = vault->Current()->Settings;
  s.EnableCRCCheck = s.AutoRecordCRC = true;
  s.ExpireTiming = timing;
  vault->SetSettings(s);
  return vault;
}

dupvault::TDupVault& MainVault() {
  static const auto vault = [] {
    auto v = Vault(Files().Folder("main"), dupvault::kExpireAtDownloadEnd);
    v->PrepareDatabases();
    v->WaitForWorkers();  // the extension list
    return v;
  }();
  return *vault;
}

// Times each call of body; the median, 99th percentile and maximum in microseconds.
struct Latencies {
  std::vector<double> us;
  template <class Body>
  void Time(Body&& body) {
    const auto start = Clock::now();
    body();
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  void Report(benchmark::State& state) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["max_us"] = us.back();
  }
};

void BM_BaselineLookup(benchmark::State& state) {
  const std::string path = Files().Folder("main") + "download.db";
  Latencies t;
  uint32_t i = 0;
  for (auto _ : state) {
    t.Time([&] {
      database::TSQLiteDB db;
      database::TFreeSQLiteResult r;
      db.Open(path, false);
      db.Exec(database::FormatSQL(
                  "SELECT filename FROM dlfile_crcdata WHERE crc = %u AND size IN (%u,0);",
                  {Crc(kDownloadRows * 3 + i), Size(i)}),
              &r);
      benchmark::DoNotOptimize(r->Next());
    });
    ++i;
  }
  t.Report(state);
}

// kind 0: a miss, 1: in static.db, 2: in download.db.
void BM_FileCheck(benchmark::State& state) {
  auto& vault = MainVault();
  const int kind = int(state.range(0));
  Latencies t;
  uint32_t i = 0;
  for (auto _ : state) {
    const uint32_t k = i * 7919;
    const uint32_t crc = kind == 0   ? Crc(kDownloadRows * 3 + k)
                         : kind == 1 ? Crc(kDownloadRows + k % kStaticRows)
                                     : Crc(k % kDownloadRows);
    const uint32_t size = kind == 1 ? Size(k % kStaticRows) : Size(k % kDownloadRows);
    int32_t answer;
    t.Time([&] { answer = vault.CheckFile({0, "x", size, crc}); });
    if (answer != (kind == 0 ? 1 : 0)) state.SkipWithError("wrong answer");
    if (++i % 1000 == 0) {
      state.PauseTiming();
      vault.FlushPending();  // the refreshes of the hits
      state.ResumeTiming();
    }
  }
  vault.FlushPending();
  t.Report(state);
}

void BM_Filter(benchmark::State& state) {
  auto& vault = MainVault();
  const bool hit = state.range(0) != 0;
  Latencies t;
  uint32_t i = 0;
  for (auto _ : state) {
    const uint32_t k = i++ * 7919 % kDownloadRows;
    const std::string subject =
        "[01/10] - \"" + (hit ? DownloadName(k) : "unknown" + DownloadName(k)) + "\" yEnc (1/20)";
    bool filtered;
    t.Time([&] { filtered = vault.Filter(subject); });
    if (filtered != hit) state.SkipWithError("wrong answer");
  }
  t.Report(state);
}

void BM_BaselineWrite(benchmark::State& state) {
  const std::string path = Files().Folder("main") + "download.db";
  Latencies t;
  uint32_t i = 0;
  for (auto _ : state) {
    t.Time([&] {
      database::TSQLiteDB db;
      db.Open(path, false);
      db.Exec("BEGIN;");
      db.Exec(database::FormatSQL(
          "INSERT INTO dlfile_crcdata(dlday,fullpath,filename,fileext,crc,size) values "
          "(1,'p','base.rar','.rar',%u,1);",
          {0xB0000000u + i++}));
      db.Exec("COMMIT;");
    });
  }
  t.Report(state);
}

void BM_Record(benchmark::State& state) {
  auto& vault = MainVault();
  Latencies t;
  uint32_t i = 0;
  for (auto _ : state) {
    const std::string name = "saved." + std::to_string(i) + ".rar";
    t.Time([&] { vault.RecordFile({0, name, 5000, 0xA0000000u + i}, "D:\\dl\\" + name); });
    ++i;
  }
  if (vault.PendingCount() != 0) state.SkipWithError("statements left waiting");
  t.Report(state);
}

void BM_OneShotExpiry(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto vault = Vault(Files().ExpiryCopy("oneshot"), dupvault::kExpireAtDownloadEnd);
    state.ResumeTiming();
    vault->RunExpiry(false);
  }
}

// range(0) 0: adding a statement to the waiting list, 1: a file check; range(1): the
// background expiry's pause in milliseconds (0: no background expiry). Calls for 5 seconds,
// so that the thread flushes several times meanwhile even at its own pace of a second.
void BM_Blocking(benchmark::State& state) {
  const bool check = state.range(0) != 0;
  const int interval_ms = int(state.range(1));
  auto vault = Vault(Files().ExpiryCopy("background"), dupvault::kExpireInBackground,
                     std::max(interval_ms, 1));
  if (interval_ms > 0) {
    vault->RunExpiry(false);
    vault->StartBackgroundExpiry();
  }
  Latencies t;
  uint32_t i = 0;
  for (auto _ : state) {
    const auto end = Clock::now() + std::chrono::seconds(5);  // several of the thread's steps
    while (Clock::now() < end) {
      if (check) {
        const uint32_t k = i * 7919 % kDownloadRows & ~1u;  // an even row: not expired
        t.Time([&] { vault->CheckFile({0, "x", Size(k), Crc(k)}); });
        if (i % 1000 == 0) vault->FlushPending();  // the refreshes of the hits
      } else {
        // As often as statements come from a busy host, not as fast as a loop can go.
        t.Time([&] { vault->QueueStatement("SELECT 1;"); });
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (i % 1000 == 0) vault->FlushPending();
      }
      ++i;
    }
  }
  vault->StopBackgroundExpiry();
  vault.reset();
  t.Report(state);
}

BENCHMARK(BM_BaselineLookup)->Name("Baseline/Lookup")->Iterations(5000)->UseRealTime();
BENCHMARK(BM_FileCheck)->Name("FileCheck/Miss")->Arg(0)->Iterations(5000)->UseRealTime();
BENCHMARK(BM_FileCheck)->Name("FileCheck/Static")->Arg(1)->Iterations(5000)->UseRealTime();
BENCHMARK(BM_FileCheck)->Name("FileCheck/Download")->Arg(2)->Iterations(5000)->UseRealTime();
BENCHMARK(BM_Filter)->Name("Filter/Hit")->Arg(1)->Iterations(5000)->UseRealTime();
BENCHMARK(BM_Filter)->Name("Filter/Miss")->Arg(0)->Iterations(5000)->UseRealTime();
BENCHMARK(BM_BaselineWrite)->Name("Baseline/Write")->Iterations(300)->UseRealTime();
BENCHMARK(BM_Record)->Name("Record")->Iterations(300)->UseRealTime();
BENCHMARK(BM_OneShotExpiry)
    ->Name("Expiry/OneShot")
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blocking)->Name("Blocking/QueueAlone")->Args({0, 0})->Iterations(1)->UseRealTime();
BENCHMARK(BM_Blocking)->Name("Blocking/Queue")->Args({0, 1000})->Iterations(1)->UseRealTime();
BENCHMARK(BM_Blocking)->Name("Blocking/CheckAlone")->Args({1, 0})->Iterations(1)->UseRealTime();
BENCHMARK(BM_Blocking)->Name("Blocking/Check")->Args({1, 1000})->Iterations(1)->UseRealTime();
BENCHMARK(BM_Blocking)->Name("Blocking/QueueEveryMs")->Args({0, 1})->Iterations(1)->UseRealTime();
BENCHMARK(BM_Blocking)->Name("Blocking/CheckEveryMs")->Args({1, 1})->Iterations(1)->UseRealTime();

// Prints the latencies against their baselines and the goals.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      Result r;
      auto get = [&](const char* name) {
        const auto it = run.counters.find(name);
        return it == run.counters.end() ? 0.0 : it->second.value;
      };
      r.p50 = get("p50_us");
      r.p99 = get("p99_us");
      r.max = get("max_us");
      r.ms = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
      results_[run.run_name.str()] = r;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const std::pair<const char*, const char*> rows[] = {
        {"Baseline/Lookup", ""},
        {"FileCheck/Miss", "Baseline/Lookup"},
        {"FileCheck/Static", "Baseline/Lookup"},
        {"FileCheck/Download", "Baseline/Lookup"},
        {"Filter/Hit", "Baseline/Lookup"},
        {"Filter/Miss", "Baseline/Lookup"},
        {"Baseline/Write", ""},
        {"Record", "Baseline/Write"},
        {"Blocking/QueueAlone", ""},
        {"Blocking/Queue", "Blocking/QueueAlone"},
        {"Blocking/QueueEveryMs", "Blocking/QueueAlone"},
        {"Blocking/CheckAlone", ""},
        {"Blocking/Check", "Blocking/CheckAlone"},
        {"Blocking/CheckEveryMs", "Blocking/CheckAlone"},
    };
    std::printf("\n%-22s %10s %10s %10s %8s\n", "", "p50 us", "p99 us", "max us", "ratio");
    for (const auto& [name, base] : rows) {
      const auto it = Find(name);
      if (!it) continue;
      std::printf("%-22s %10.2f %10.2f %10.1f", name, it->p50, it->p99, it->max);
      if (const auto b = Find(base); b && b->p50 > 0) std::printf(" %8.2f", it->p50 / b->p50);
      std::printf("\n");
    }
    if (const auto e = Find("Expiry/OneShot"))
      std::printf("Expiry/OneShot: %.0f ms for 500,000 of 1,000,000 rows\n", e->ms);
    auto goal = [&](const char* name, double limit_us, bool max) {
      if (const auto r = Find(name)) {
        const double v = max ? r->max : r->p50;
        std::printf("%s %s %.1f us (goal < %.0f us): %s\n", name, max ? "max" : "median", v,
                    limit_us, v < limit_us ? "met" : "NOT met");
      }
    };
    for (const char* name :
         {"FileCheck/Miss", "FileCheck/Static", "FileCheck/Download", "Filter/Hit", "Filter/Miss"})
      goal(name, 1000, false);
    goal("Blocking/Queue", 5000, true);
    goal("Blocking/QueueEveryMs", 5000, true);
  }

 private:
  struct Result {
    double p50 = 0, p99 = 0, max = 0, ms = 0;
  };
  const Result* Find(const std::string& name) const {
    for (const auto& [key, r] : results_)
      if (key == name || key.starts_with(name + "/")) return &r;
    return nullptr;
  }
  std::map<std::string, Result> results_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Files();
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
