// Loading a CRC list of 1,048,576 lines through the real loader (native build):
//
//   scripts/build.sh native list_bench
//   build/native/bench/list_bench [--benchmark_repetitions=N ...]
//
// Each format (SFV, CSV, CRC) gets a generated list file in a temporary folder. Three
// passes over each file:
//   ReadBytes   the file's bytes into memory, as the readers read them;
//   SplitLines  the same, then every line cut out and copied into its own string: the
//               least any line reader does, and the baseline of the ratio;
//   Load        TCRCFileLoader::Load, which picks the reader by extension and builds the
//               list (one record and one tagged-list pair per line).
// Append adds 1,048,576 pairs to a TTaggedList, against std::vector's push_back as its
// baseline: the list's growth is what a long list once spent its time in.
//
// The summary gives milliseconds per pass, lines (or pairs) per second and the ratio of
// each time to its baseline's; the goal is a load within 4 times the time of cutting the
// same file into lines, which on this project's machine is well under a second (a list
// that grows by a fixed step takes 40 to 100 times as long). It uses the medians of the
// repetitions (5 unless told otherwise), run in random order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "crclist/loader.h"
#include "crclist/taglist.h"
#include "platform/fs.h"
#include "platform/text.h"

using namespace crclist;

namespace {

constexpr uint32_t kLines = 1u << 20;
constexpr double kGoalRatio = 4;

// A pseudo-random but repeatable CRC per line.
uint32_t LineCrc(uint32_t i) {
  uint32_t x = i * 2654435761u + 0x9E3779B9u;
  x ^= x >> 15;
  return x * 2246822519u;
}

// Realistic names: sets of parts, so names share long prefixes as they do in real lists.
std::string LineName(uint32_t i) {
  char name[64];
  std::snprintf(name, sizeof name, "[group]some.show.s%02u.e%03u.part%03u.rar", i / 100000 % 100,
                i / 1000 % 100, i % 1000);
  return name;
}

std::string SfvText() {
  std::string text = "; generated for the benchmark\r\n";
  char line[96];
  for (uint32_t i = 0; i < kLines; ++i) {
    std::snprintf(line, sizeof line, "%s %08X\r\n", LineName(i).c_str(), LineCrc(i));
    text += line;
  }
  return text;
}

std::string CsvText() {
  std::string text;
  char line[128];
  for (uint32_t i = 0; i < kLines; ++i) {
    const uint32_t size = 15000000 + i * 7;
    // Every other size with thousands separators, as some tools write them.
    if (i % 2 == 0) {
      std::snprintf(line, sizeof line, "%s,%u,%08X,cd%u,note\r\n", LineName(i).c_str(), size,
                    LineCrc(i), i % 3);
    } else {
      std::snprintf(line, sizeof line, "%s,\"%u,%03u,%03u\",%08X\r\n", LineName(i).c_str(),
                    size / 1000000, size / 1000 % 1000, size % 1000, LineCrc(i));
    }
    text += line;
  }
  return text;
}

std::string CrcText() {
  std::string text =
      "List of files\r\n"
      "Name                                       Size         Date       CRC      Memo\r\n"
      "------------------------------------------ ------------ ---------- -------- ----\r\n";
  char line[160];
  for (uint32_t i = 0; i < kLines; ++i) {
    const uint32_t size = 15000000 + i * 7;
    std::snprintf(line, sizeof line, "%-42s %12u 2004/01/01 %08X memo\r\n", LineName(i).c_str(),
                  size, LineCrc(i));
    text += line;
  }
  return text;
}

// The generated files, removed when the program ends.
class ListFiles {
 public:
  ListFiles() {
    native_ = std::filesystem::temp_directory_path() /
              ("qorv-list-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(native_);
    const std::string folder = platform::Utf16ToCp932(native_.u16string()) + "/";
    for (const auto& [ext, text] :
         {std::pair{"sfv", SfvText()}, std::pair{"csv", CsvText()}, std::pair{"crc", CrcText()}}) {
      const std::string path = folder + "list." + ext;
      if (!platform::WriteWholeFile(path, text)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
      }
      paths_[ext] = path;
    }
  }
  ~ListFiles() {
    std::error_code ec;
    std::filesystem::remove_all(native_, ec);
  }
  const std::string& Path(const std::string& ext) const { return paths_.at(ext); }

 private:
  std::filesystem::path native_;
  std::map<std::string, std::string> paths_;
};

const ListFiles& Files() {
  static const ListFiles files;
  return files;
}

void CountLines(benchmark::State& state, double lines_per_pass) {
  state.counters["lines"] =
      benchmark::Counter(lines_per_pass * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ReadBytes(benchmark::State& state, const std::string& ext) {
  const std::string& path = Files().Path(ext);
  for (auto _ : state) {
    std::optional<std::string> data = platform::ReadWholeFile(path);
    if (!data) state.SkipWithError("cannot read the list");
    benchmark::DoNotOptimize(data);
  }
  CountLines(state, kLines);
}

void BM_SplitLines(benchmark::State& state, const std::string& ext) {
  const std::string& path = Files().Path(ext);
  for (auto _ : state) {
    std::optional<std::string> data = platform::ReadWholeFile(path);
    if (!data) state.SkipWithError("cannot read the list");
    std::vector<std::string> lines;
    std::string_view text(*data);
    while (!text.empty()) {
      const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
      lines.emplace_back(text.substr(0, end));
      text.remove_prefix(std::min(end + 2, text.size()));
    }
    benchmark::DoNotOptimize(lines);
  }
  CountLines(state, kLines);
}

void BM_Load(benchmark::State& state, const std::string& ext) {
  const std::string& path = Files().Path(ext);
  for (auto _ : state) {
    TCRCFileLoader loader;
    if (!loader.Load(path) || loader.GetList()->GetCount() != int(kLines)) {
      state.SkipWithError("the list did not load whole");
      break;
    }
    benchmark::DoNotOptimize(loader.GetList());
  }
  CountLines(state, kLines);
}

void BM_AppendVector(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::pair<int32_t, void*>> pairs;
    for (uint32_t i = 0; i < kLines; ++i) pairs.emplace_back(int32_t(i), nullptr);
    benchmark::DoNotOptimize(pairs.data());
  }
  CountLines(state, kLines);
}

void BM_AppendTaggedList(benchmark::State& state) {
  for (auto _ : state) {
    auto list = std::make_unique<TTaggedList>();
    for (uint32_t i = 0; i < kLines; ++i) list->Add(int32_t(i), nullptr);
    benchmark::DoNotOptimize(list->GetCount());
  }
  CountLines(state, kLines);
}

// Collects each benchmark's time per pass and rate (the medians when repeated) and prints
// them against their baselines.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Row {
    std::string name;
    std::string baseline;  // empty for a baseline itself
  };
  explicit RatioReporter(std::vector<Row> rows) : rows_(std::move(rows)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      if (run.run_type == Run::RT_Iteration && run.repetitions > 1) continue;
      if (run.error_occurred) continue;
      const auto lines = run.counters.find("lines");
      if (lines == run.counters.end()) continue;
      // Both in seconds; the real time per iteration comes in the run's own unit.
      const double seconds =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      results_[run.run_name.function_name] = {seconds, lines->second.value};
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-22s %10s %14s %8s\n", "", "ms/pass", "lines/s", "ratio");
    for (const Row& row : rows_) {
      const auto it = results_.find(row.name);
      if (it == results_.end()) continue;  // filtered out or failed
      const auto base = results_.find(row.baseline);
      std::printf("%-22s %10.1f %14.0f", row.name.c_str(), it->second.seconds * 1e3,
                  it->second.rate);
      if (base != results_.end()) std::printf(" %8.2f", it->second.seconds / base->second.seconds);
      std::printf("\n");
    }
    for (const Row& row : rows_) {
      if (!row.name.starts_with("Load/")) continue;
      const auto it = results_.find(row.name), base = results_.find(row.baseline);
      if (it == results_.end() || base == results_.end()) continue;
      const double ratio = it->second.seconds / base->second.seconds;
      std::printf("%s / %s = %.2f (goal <= %.0f): %s\n", row.name.c_str(), row.baseline.c_str(),
                  ratio, kGoalRatio, ratio <= kGoalRatio ? "met" : "NOT met");
    }
  }

 private:
  struct Result {
    double seconds;
    double rate;
  };
  std::vector<Row> rows_;
  std::map<std::string, Result> results_;
};

}  // namespace

int main(int argc, char** argv) {
  // Medians of repetitions in random order, so that every pass meets the same drift of a
  // shared machine; flags given on the command line come later and win.
  std::vector<char*> args(argv, argv + argc);
  char repetitions[] = "--benchmark_repetitions=5";
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  char aggregates[] = "--benchmark_report_aggregates_only=true";
  args.insert(args.begin() + 1, {repetitions, interleave, aggregates});
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Files();  // written before the first timing

  std::vector<RatioReporter::Row> rows;
  const auto add = [&rows](const std::string& name, const std::string& baseline,
                           auto&&... function_and_args) {
    rows.push_back({name, baseline});
    benchmark::RegisterBenchmark(name.c_str(), function_and_args...)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  };
  for (const std::string ext : {"sfv", "csv", "crc"}) {
    add("ReadBytes/" + ext, "SplitLines/" + ext, BM_ReadBytes, ext);
    add("SplitLines/" + ext, "", BM_SplitLines, ext);
    add("Load/" + ext, "SplitLines/" + ext, BM_Load, ext);
  }
  add("Append/std::vector", "", BM_AppendVector);
  add("Append/TTaggedList", "Append/std::vector", BM_AppendTaggedList);
  RatioReporter reporter(rows);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
