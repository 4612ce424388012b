// CalcCRC32 against the memory read bandwidth of the same run (native build).
//
//   scripts/build.sh native crc32_bench
//   build/native/bench/crc32_bench [--benchmark_repetitions=N ...]
//
// Each benchmark streams the same 256 MiB buffer: plain reads of each vector width (the
// fastest is the baseline), CalcCRC32 (through the run-time choice), zlib's crc32(), and
// each of our implementations on its own. The summary at the end gives GB/s (10^9 bytes
// per second) and every figure's ratio to the baseline; the goal for CalcCRC32 is 0.85 or
// more. The summary uses the medians of the repetitions (9 unless told otherwise), run in
// random order. Run it on an otherwise idle machine (see `uptime`): the baseline and the
// checksums compete for the same memory bus as everything else.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "crclist/crc32.h"
#include "membench.h"

using namespace crclist;

namespace {

const membench::Buffer& TheBuffer() {
  static const membench::Buffer buffer(membench::kBufferSize);
  return buffer;
}

template <typename F>
void Stream(benchmark::State& state, F&& f) {
  const membench::Buffer& b = TheBuffer();
  for (auto _ : state) benchmark::DoNotOptimize(f(b.data(), b.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * b.size()));
}

void BM_MemoryRead(benchmark::State& state, const membench::ReadKernel& kernel) {
  Stream(state, kernel.read);
}

void BM_CalcCRC32(benchmark::State& state) {
  Stream(state, [](const uint8_t* p, std::size_t n) { return ::CalcCRC32(p, n); });
  state.SetLabel(crc32_detail::ActiveImplementation());
}

void BM_ZlibCrc32(benchmark::State& state) {
  // zlib's length is a uInt: feed it in parts.
  Stream(state, [](const uint8_t* p, std::size_t n) {
    uLong crc = crc32(0, nullptr, 0);
    for (std::size_t part; n != 0; p += part, n -= part) {
      part = std::min<std::size_t>(n, 1u << 30);
      crc = crc32(crc, p, static_cast<uInt>(part));
    }
    return crc;
  });
}

void BM_Implementation(benchmark::State& state, crc32_detail::UpdateFn update) {
  Stream(state, [update](const uint8_t* p, std::size_t n) { return update(0, p, n); });
}

// Collects each benchmark's bytes per second (the medians when repeated) for the summary,
// which lists them in the order they were registered.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<std::string> order) : order_(std::move(order)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      if (run.run_type == Run::RT_Iteration && run.repetitions > 1) continue;
      const auto it = run.counters.find("bytes_per_second");
      if (it != run.counters.end()) rates_[run.run_name.function_name] = it->second.value;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    // The baseline is the fastest way of reading found in this run.
    double base = 0;
    for (const auto& [name, rate] : rates_)
      if (name.starts_with("MemoryRead")) base = std::max(base, rate);
    if (base == 0) return;
    std::printf("\n%-24s %8s %8s\n", "", "GB/s", "ratio");
    for (const std::string& name : order_) {
      if (!rates_.contains(name)) continue;  // filtered out
      const double rate = rates_[name];
      std::printf("%-24s %8.2f %8.3f\n", name.c_str(), rate / 1e9, rate / base);
    }
    if (const auto crc = rates_.find("CalcCRC32"); crc != rates_.end()) {
      const double ratio = crc->second / base;
      std::printf("\nCalcCRC32 / memory read = %.3f (goal >= 0.85): %s\n", ratio,
                  ratio >= 0.85 ? "met" : "NOT met");
    }
  }

 private:
  std::map<std::string, double> rates_;
  std::vector<std::string> order_;
};

}  // namespace

int main(int argc, char** argv) {
  // Memory bandwidth on a shared machine drifts from second to second: by default take
  // medians of repetitions run in random order, so that every benchmark meets the same
  // drift. Flags given on the command line come later and win.
  std::vector<char*> args(argv, argv + argc);
  char repetitions[] = "--benchmark_repetitions=9";
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  char aggregates[] = "--benchmark_report_aggregates_only=true";
  args.insert(args.begin() + 1, {repetitions, interleave, aggregates});
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TheBuffer();  // filled before the first timing
  std::vector<std::string> names;
  const auto add = [&names](const std::string& name, auto&&... function_and_args) {
    names.push_back(name);
    benchmark::RegisterBenchmark(name.c_str(), function_and_args...)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  };
  for (const membench::ReadKernel& kernel : membench::ReadKernels())
    if (kernel.available) add(std::string("MemoryRead/") + kernel.name, BM_MemoryRead, kernel);
  add("CalcCRC32", BM_CalcCRC32);
  add("zlib crc32", BM_ZlibCrc32);
  for (const crc32_detail::Implementation& impl : crc32_detail::Implementations())
    if (impl.available) add(impl.name, BM_Implementation, impl.update);
  RatioReporter reporter(names);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
