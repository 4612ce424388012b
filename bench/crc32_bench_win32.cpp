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
#include <cstdio>
#include <string>
#include <vector>

#include "crclist/crc32.h"
#include "membench.h"
#include "timing.h"

using namespace crclist;

int main(int argc, char** argv) {
  const int rounds = timing::Rounds(argc, argv);
  const membench::Buffer buffer(membench::kBufferSize);
  const uint8_t* data = buffer.data();
  const std::size_t size = buffer.size();

  std::vector<timing::Kernel> kernels;
  for (const membench::ReadKernel& kernel : membench::ReadKernels())
    if (kernel.available)
      kernels.emplace_back(std::string("MemoryRead/") + kernel.name,
                           [=, read = kernel.read] { return read(data, size); });
  const std::size_t read_kernels = kernels.size();
  kernels.emplace_back(std::string("CalcCRC32 (") + crc32_detail::ActiveImplementation() + ")",
                       [=]() -> uint64_t { return CalcCRC32(data, size); });
  for (const crc32_detail::Implementation& impl : crc32_detail::Implementations()) {
    if (!impl.available) continue;
    kernels.emplace_back(impl.name,
                         [=, update = impl.update] { return uint64_t{update(0, data, size)}; });
  }
  timing::RunRounds(kernels, rounds);

  auto gigabytes_per_second = [&](const timing::Kernel& k) {
    return timing::MedianRate(k, double(size)) / 1e9;
  };
  // The baseline is the fastest way of reading found in this run.
  double base = 0;
  for (std::size_t i = 0; i < read_kernels; ++i)
    base = std::max(base, gigabytes_per_second(kernels[i]));
  std::printf("%d rounds over %u MiB, medians\n\n%-24s %8s %8s  %s\n", rounds, unsigned(size >> 20),
              "", "GB/s", "ratio", "result");
  for (const timing::Kernel& k : kernels) {
    const double rate = gigabytes_per_second(k);
    std::printf("%-24s %8.2f %8.3f  %016llX\n", k.name.c_str(), rate, rate / base,
                static_cast<unsigned long long>(k.result));
  }
  const double ratio = gigabytes_per_second(kernels[read_kernels]) / base;
  std::printf("\nCalcCRC32 / memory read = %.3f (goal >= 0.85): %s\n", ratio,
              ratio >= 0.85 ? "met" : "NOT met");
  return 0;
}
