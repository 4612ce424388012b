// CalcCRC32 against the memory read bandwidth of the same run, for the 32-bit Windows
// build, where Google Benchmark is not built. Not a test: run it by hand, on an idle
// machine, under Wine or on Windows:
//
//   scripts/build.sh win32 crc32_bench_win32
//   source scripts/wine.sh && qorv_wine_env $PWD/build/win32 && qorv_wine_prefix
//   wine build/win32/bench/crc32_bench_win32.exe [rounds]
//
// Every round streams the same 256 MiB buffer once through each kernel in turn (starting
// one later each round), so that all of them meet the same machine; the figures are the
// medians over the rounds, in GB/s (10^9 bytes per second), with each one's ratio to the
// fastest plain read. The goal for CalcCRC32 is 0.85 or more.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "crclist/crc32.h"
#include "membench.h"

namespace {

struct Kernel {
  using Run = std::function<uint64_t(const uint8_t*, std::size_t)>;
  Kernel(std::string n, Run r) : name(std::move(n)), run(std::move(r)) {}

  std::string name;
  Run run;
  std::vector<double> rates;  // GB/s, one per round
  uint64_t result = 0;        // printed, so that no pass can be optimised away
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const membench::Buffer buffer(membench::kBufferSize);

  std::vector<Kernel> kernels;
  for (const membench::ReadKernel& kernel : membench::ReadKernels())
    if (kernel.available)
      kernels.emplace_back(std::string("MemoryRead/") + kernel.name, kernel.read);
  const std::size_t read_kernels = kernels.size();
  kernels.emplace_back(std::string("CalcCRC32 (") + crc32_detail::ActiveImplementation() + ")",
                       [](const uint8_t* p, std::size_t n) -> uint64_t { return CalcCRC32(p, n); });
  for (const crc32_detail::Implementation& impl : crc32_detail::Implementations()) {
    if (!impl.available) continue;
    kernels.emplace_back(impl.name, [update = impl.update](const uint8_t* p, std::size_t n) {
      return uint64_t{update(0, p, n)};
    });
  }

  using Clock = std::chrono::steady_clock;
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < kernels.size(); ++i) {
      Kernel& k = kernels[(i + round) % kernels.size()];
      const Clock::time_point start = Clock::now();
      k.result = k.run(buffer.data(), buffer.size());
      const std::chrono::duration<double> seconds = Clock::now() - start;
      k.rates.push_back(membench::GigabytesPerSecond(double(buffer.size()), seconds.count()));
    }
  }

  // The baseline is the fastest way of reading found in this run.
  double base = 0;
  for (std::size_t i = 0; i < read_kernels; ++i) base = std::max(base, Median(kernels[i].rates));
  std::printf("%d rounds over %u MiB, medians\n\n%-24s %8s %8s  %s\n", rounds,
              unsigned(buffer.size() >> 20), "", "GB/s", "ratio", "result");
  for (const Kernel& k : kernels) {
    const double rate = Median(k.rates);
    std::printf("%-24s %8.2f %8.3f  %016llX\n", k.name.c_str(), rate, rate / base,
                static_cast<unsigned long long>(k.result));
  }
  const double ratio = Median(kernels[read_kernels].rates) / base;
  std::printf("\nCalcCRC32 / memory read = %.3f (goal >= 0.85): %s\n", ratio,
              ratio >= 0.85 ? "met" : "NOT met");
  return 0;
}
