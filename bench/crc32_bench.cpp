// CalcCRC32 against the memory read bandwidth of the same run (native build).
//
//   scripts/build.sh native crc32_bench
//   build/native/bench/crc32_bench --benchmark_repetitions=5
//
// Each benchmark streams the same 256 MiB buffer: the read baseline, CalcCRC32 (through
// the run-time choice), zlib's crc32(), and each of our implementations on its own. The
// summary at the end gives GB/s (10^9 bytes per second) and every checksum's ratio to the
// read baseline; the goal for CalcCRC32 is 0.85 or more. With repetitions the summary
// uses the medians. Run it on an otherwise idle machine (see `uptime`): the baseline and
// the checksums compete for the same memory bus as everything else.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "crclist/crc32.h"
#include "membench.h"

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

void MemoryRead(benchmark::State& state) {
  Stream(state, membench::ReadAll);
  state.SetLabel(membench::ReadAllKernel());
}

void CalcCRC32(benchmark::State& state) {
  Stream(state, [](const uint8_t* p, std::size_t n) { return ::CalcCRC32(p, n); });
  state.SetLabel(crc32_detail::ActiveImplementation());
}

void ZlibCrc32(benchmark::State& state) {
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

void Implementation(benchmark::State& state, crc32_detail::UpdateFn update) {
  Stream(state, [update](const uint8_t* p, std::size_t n) { return update(0, p, n); });
}

// Collects each benchmark's bytes per second (the medians when repeated) for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      if (run.run_type == Run::RT_Iteration && run.repetitions > 1) continue;
      const auto it = run.counters.find("bytes_per_second");
      if (it != run.counters.end()) rates_[run.run_name.function_name] = it->second.value;
      if (std::find(order_.begin(), order_.end(), run.run_name.function_name) == order_.end())
        order_.push_back(run.run_name.function_name);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto base = rates_.find("MemoryRead");
    if (base == rates_.end()) return;
    std::printf("\n%-24s %8s %8s\n", "", "GB/s", "ratio");
    for (const std::string& name : order_) {
      const double rate = rates_[name];
      std::printf("%-24s %8.2f %8.3f\n", name.c_str(), rate / 1e9, rate / base->second);
    }
    if (const auto crc = rates_.find("CalcCRC32"); crc != rates_.end()) {
      const double ratio = crc->second / base->second;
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
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TheBuffer();  // filled before the first timing
  const auto setup = [](benchmark::internal::Benchmark* b) {
    b->UseRealTime()->Unit(benchmark::kMillisecond);
  };
  setup(benchmark::RegisterBenchmark("MemoryRead", MemoryRead));
  setup(benchmark::RegisterBenchmark("CalcCRC32", CalcCRC32));
  setup(benchmark::RegisterBenchmark("zlib crc32", ZlibCrc32));
  for (const crc32_detail::Implementation& impl : crc32_detail::Implementations())
    if (impl.available) setup(benchmark::RegisterBenchmark(impl.name, Implementation, impl.update));
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
