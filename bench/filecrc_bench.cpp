// The CRC-32 of a file through TFileInfo (what dupvault does with a file on disk) against
// the fastest plain read of the same cached file in the same run, native and win32 alike:
//
//   scripts/build.sh native filecrc_bench && build/native/bench/filecrc_bench [rounds] [flags]
//   scripts/build.sh win32 filecrc_bench_win32
//   source scripts/wine.sh && qorv_wine_env && qorv_wine_prefix
//   wine build/win32/bench/filecrc_bench_win32.exe [rounds] [flags]
//
// A scratch file of 256 MiB is written to the temporary folder (and removed at the end),
// so it is in the OS's cache: the figures are about the CPU's work, not a disk's.
// TFileInfo and each plain way of reading the file that the OS offers (read calls with
// buffers of several sizes; whole and windowed mappings whose every byte is read) are
// measured in back-to-back groups as crc32_bench measures CalcCRC32 against memory reads.
// Two ratios come out: against the fastest plain read of each group, and against the
// fastest read calls, the limit of a reader that does not map the file.
//
// Flags: --size=MiB for another size of scratch file; --file=PATH to measure a file of
// one's own instead (say, a download: how a file was written decides how the OS caches
// it, and with that the speed of every way of reading it); --seconds=S and --filter=TEXT
// as in crc32_bench (the filter applies to the plain reads).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "crclist/basecrc.h"
#include "crclist/crc32.h"
#include "fileread.h"
#include "membench.h"
#include "platform/fs.h"
#include "timing.h"

namespace {

constexpr int kTouchRounds = 3;

// The fastest memory read kernel, for touching mapped bytes.
membench::ReadKernel FastestTouch(double seconds) {
  const membench::Buffer buffer(std::size_t{64} << 20);
  std::vector<timing::Kernel> kernels;
  std::vector<membench::ReadKernel> available;
  for (const membench::ReadKernel& k : membench::ReadKernels()) {
    if (!k.available) continue;
    available.push_back(k);
    kernels.emplace_back(k.name, double(buffer.size()),
                         [&, read = k.read] { return read(buffer.data(), buffer.size()); });
  }
  timing::RunRounds(kernels, kTouchRounds, seconds / 4);
  std::size_t best = 0;
  for (std::size_t i = 1; i < kernels.size(); ++i)
    if (timing::RateOf(kernels[i]).median > timing::RateOf(kernels[best]).median) best = i;
  return available[best];
}

std::string ScratchContent(std::size_t size) {
  std::string data(size, '\0');
  uint32_t s = 0x9E3779B9u;  // xorshift32
  for (char& c : data) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    c = static_cast<char>(s);
  }
  return data;
}

// The scratch file goes whichever way the program ends.
struct RemoveOnExit {
  std::string path;
  ~RemoveOnExit() {
    if (!path.empty()) platform::DeleteFile(path);
  }
};

void PrintRow(const std::string& name, const timing::Spread& rate, const char* extra = "") {
  std::printf("  %-28s %7.2f GB/s [%6.2f %6.2f]%s\n", name.c_str(), rate.median / 1e9,
              rate.low / 1e9, rate.high / 1e9, extra);
}

void PrintRatio(const char* what, const char* baseline, const timing::Spread& ratio) {
  std::printf("%s / %s = %.3f [%.3f %.3f]\n", what, baseline, ratio.median, ratio.low, ratio.high);
}

int Run(const timing::Args& args) {
  const int rounds = args.Rounds(11);
  const double seconds = args.Seconds(0.2);
  const std::optional<std::string> given = args.Value("file");
  std::size_t size = std::size_t(std::max(1, std::atoi(args.Value("size").value_or("256").c_str())))
                     << 20;
  std::string path;
  std::optional<uint32_t> expected;
  RemoveOnExit scratch;
  if (given) {
    path = *given;
    const int64_t length = platform::GetFileSize(path);
    if (length <= 0) {
      std::fprintf(stderr, "cannot read %s, or it is empty\n", path.c_str());
      return 1;
    }
    size = static_cast<std::size_t>(length);
  } else {
    path = filebench::ScratchFilePath();
    const std::string content = ScratchContent(size);
    expected = crclist::CalcCRC32(content.data(), content.size());
    scratch.path = path;
    if (!platform::WriteWholeFile(path, content)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  const double bytes = static_cast<double>(size);

  std::printf("TFileInfo's CRC-32 of a cached file of %.1f MiB against plain reads of it.\n",
              bytes / (1 << 20));
  timing::PrintMethod(rounds, seconds);
  const membench::ReadKernel touch = FastestTouch(seconds);
  std::printf("Mapped bytes are read with MemoryRead/%s.\n", touch.name);

  std::vector<timing::Kernel> reads;
  std::vector<bool> by_calls;
  for (filebench::PlainRead& r : filebench::PlainReads(touch.read)) {
    if (!args.Selected(r.name)) continue;
    by_calls.push_back(r.by_calls);
    reads.emplace_back(r.name, bytes, [&path, read = std::move(r.read)] { return read(path); });
  }
  if (reads.empty()) return 1;
  timing::Kernel subject("TFileInfo", bytes,
                         [&path] { return uint64_t{crclist::TFileInfo(path).CRC}; });

  std::vector<timing::Kernel*> baselines;
  for (timing::Kernel& k : reads) baselines.push_back(&k);
  const auto samples = timing::MeasurePaired(baselines, {&subject}, rounds, seconds).front();

  const std::vector<int> fastest = timing::FastestCounts({samples}, reads.size());
  std::printf("\nPlain reads; the fastest of each group is its baseline:\n");
  for (std::size_t i = 0; i < reads.size(); ++i) {
    char extra[64];
    std::snprintf(extra, sizeof extra, "  fastest in %d of %zu", fastest[i], reads[i].rates.size());
    PrintRow(reads[i].name, timing::RateOf(reads[i]), extra);
  }
  std::printf("\n");
  PrintRow(subject.name, timing::RateOf(subject));
  std::printf("\n");
  PrintRatio("TFileInfo", "the fastest plain read",
             timing::Summarise(timing::RatiosToFastest(samples)));
  // A reader that does not map the file can at best match read calls.
  if (std::find(by_calls.begin(), by_calls.end(), true) != by_calls.end())
    PrintRatio("TFileInfo", "the fastest read calls",
               timing::Summarise(timing::RatiosToFastest(
                   samples, [&](std::size_t b) { return bool(by_calls[b]); })));
  bool right = true;
  if (expected) {
    right = subject.result == *expected;
    std::printf("\nCRC %08X, expected %08X%s\n", static_cast<unsigned>(subject.result),
                static_cast<unsigned>(*expected), right ? "" : ": WRONG");
  } else {
    std::printf("\nCRC %08X\n", static_cast<unsigned>(subject.result));
  }
  return right ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(timing::Args(argc, argv));
  } catch (const std::exception& e) {
    // Caught here, so that the scratch file is removed on the way out.
    std::fprintf(stderr, "filecrc_bench: %s\n", e.what());
    return 1;
  }
}
