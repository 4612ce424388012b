// CalcCRC32 against the single-thread memory read bandwidth, native and win32 alike:
//
//   scripts/build.sh native crc32_bench && build/native/bench/crc32_bench [rounds] [flags]
//   scripts/build.sh win32 crc32_bench_win32
//   source scripts/wine.sh && qorv_wine_env && qorv_wine_prefix
//   wine build/win32/bench/crc32_bench_win32.exe [rounds] [flags]
//
// Every figure streams the same 256 MiB buffer. CalcCRC32 and each way of plainly reading
// the buffer (membench's kernels) are measured in back-to-back groups, the order swapped
// every round; the fastest plain read of a group is that group's memory bandwidth. The
// verdict is the median of the per-group ratios CalcCRC32 / that bandwidth, with its
// quartiles, against the goal of 0.85. Times are the thread's CPU time, so a busy machine
// lengthens the run, not the figures; grouping cancels the slower changes of memory
// bandwidth that other programs cause.
//
// Flags: --implementations pairs every CRC-32 implementation (and, natively, zlib's
// crc32()) with the baseline as well; --seconds=S is the least CPU time of one
// measurement (0.2 by default, 100 clock steps at least: 1 s under Wine); --filter=TEXT
// keeps the subjects whose names contain TEXT.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "crclist/crc32.h"
#include "membench.h"
#include "timing.h"

#ifdef QORV_BENCH_ZLIB
#include <zlib.h>
#endif

using namespace crclist;

namespace {

constexpr double kGoal = 0.85;

#ifdef QORV_BENCH_ZLIB
uint64_t ZlibCrc32(const uint8_t* p, std::size_t n) {
  // zlib's length is a uInt: feed it in parts.
  uLong crc = crc32(0, nullptr, 0);
  for (std::size_t part; n != 0; p += part, n -= part) {
    part = std::min<std::size_t>(n, 1u << 30);
    crc = crc32(crc, p, static_cast<uInt>(part));
  }
  return crc;
}
#endif

void PrintRow(const std::string& name, const timing::Spread& rate, const char* extra) {
  std::printf("  %-26s %6.2f GB/s [%6.2f %6.2f]%s\n", name.c_str(), rate.median / 1e9,
              rate.low / 1e9, rate.high / 1e9, extra);
}

}  // namespace

int main(int argc, char** argv) {
  const timing::Args args(argc, argv);
  const int rounds = args.Rounds(15);
  const double seconds = args.Seconds(0.2);
  const membench::Buffer buffer(membench::kBufferSize);
  const uint8_t* data = buffer.data();
  const std::size_t size = buffer.size();
  const double bytes = static_cast<double>(size);

  std::vector<timing::Kernel> reads;
  for (const membench::ReadKernel& kernel : membench::ReadKernels())
    if (kernel.available)
      reads.emplace_back(std::string("MemoryRead/") + kernel.name, bytes,
                         [=, read = kernel.read] { return read(data, size); });

  std::vector<timing::Kernel> subjects;
  subjects.emplace_back(std::string("CalcCRC32 (") + crc32_detail::ActiveImplementation() + ")",
                        bytes, [=] { return uint64_t{CalcCRC32(data, size)}; });
  if (args.Flag("implementations")) {
    for (const crc32_detail::Implementation& impl : crc32_detail::Implementations())
      if (impl.available)
        subjects.emplace_back(impl.name, bytes, [=, update = impl.update] {
          return uint64_t{update(0, data, size)};
        });
#ifdef QORV_BENCH_ZLIB
    subjects.emplace_back("zlib crc32", bytes, [=] { return ZlibCrc32(data, size); });
#endif
  }
  std::erase_if(subjects, [&](const timing::Kernel& k) { return !args.Selected(k.name); });

  std::printf("CRC-32 of a %u MiB buffer against the single-thread memory read bandwidth.\n",
              unsigned(size >> 20));
  timing::PrintMethod(rounds, seconds);

  // A plain read far behind the fastest (scalar code in a 32-bit build) would never be a
  // group's fastest; it is left out rather than measured for nothing.
  std::vector<double> first_rates;
  for (timing::Kernel& k : reads) first_rates.push_back(timing::Calibrate(k, seconds));
  const double best = *std::max_element(first_rates.begin(), first_rates.end());
  for (std::size_t i = reads.size(); i-- > 0;) {
    if (first_rates[i] >= best * 3 / 4) continue;
    std::printf("(%s left out: %.2f GB/s at first)\n", reads[i].name.c_str(), first_rates[i] / 1e9);
    reads.erase(reads.begin() + static_cast<std::ptrdiff_t>(i));
  }
  std::vector<timing::Kernel*> baselines, paired;
  for (timing::Kernel& k : reads) baselines.push_back(&k);
  for (timing::Kernel& k : subjects) paired.push_back(&k);
  const auto samples = timing::MeasurePaired(baselines, paired, rounds, seconds);

  const std::vector<int> fastest = timing::FastestCounts(samples, reads.size());
  std::printf("\nPlain reads; the fastest of each group is its baseline:\n");
  for (std::size_t i = 0; i < reads.size(); ++i) {
    char extra[64];
    std::snprintf(extra, sizeof extra, "  fastest in %d of %zu", fastest[i], reads[i].rates.size());
    PrintRow(reads[i].name, timing::RateOf(reads[i]), extra);
  }
  std::printf("\n  %-26s %-28s %-20s %s\n", "", "rate [quartiles]", "ratio [quartiles]", "result");
  for (std::size_t i = 0; i < subjects.size(); ++i) {
    const timing::Spread ratio = timing::Summarise(timing::RatiosToFastest(samples[i]));
    char extra[96];
    std::snprintf(extra, sizeof extra, "  %5.3f [%5.3f %5.3f]  %08llX", ratio.median, ratio.low,
                  ratio.high, static_cast<unsigned long long>(subjects[i].result));
    PrintRow(subjects[i].name, timing::RateOf(subjects[i]), extra);
  }
  if (!subjects.empty() && subjects[0].name.starts_with("CalcCRC32")) {
    const timing::Spread ratio = timing::Summarise(timing::RatiosToFastest(samples[0]));
    std::printf("\nCalcCRC32 / memory read = %.3f [%.3f %.3f] (goal >= %.2f): %s\n", ratio.median,
                ratio.low, ratio.high, kGoal, ratio.median >= kGoal ? "met" : "NOT met");
  }
  return 0;
}
