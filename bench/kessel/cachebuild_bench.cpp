// Folder cache builds and folder-cache searches, timed by the wall clock (the build is a
// pipeline of threads, and its figure is the time a user waits):
//
//   cachebuild_bench generate big|small DIR [count]  8 MiB files (64) or 4 KiB files
//                                                    (100,000, 1,000 per folder)
//   cachebuild_bench build DIR [workers] [rounds]    the full pipeline into a fresh
//                                                    foldercache.db, database commit included
//   cachebuild_bench search [entries] [cached]       a 10,000-entry collection against a
//                                                    200,000-file cache
//
// With CACHEBUILD_PHASES set, a build also tells when its checksums were done.
// bench/kessel/cachebuild_bench.sh runs the builds against Debian's rhash on the same trees
// in the same run and prints the ratios.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/db_operate.h"
#include "database/sqlformat.h"
#include "kessel/foldercache.h"
#include "kessel/resultlist.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Content that no two files share, cheaply.
void Fill(std::vector<char>& buf, uint64_t seed) {
  uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
  for (std::size_t i = 0; i + 8 <= buf.size(); i += 8) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    std::memcpy(&buf[i], &x, 8);
  }
}

int Generate(const std::string& kind, const std::string& dir, long count) {
  const bool big = kind == "big";
  const std::size_t size = big ? std::size_t(8) << 20 : 4096;
  if (count <= 0) count = big ? 64 : 100000;
  std::vector<char> buf(size);
  const std::filesystem::path root(platform::Cp932ToUtf16(dir));
  for (long i = 0; i < count; ++i) {
    const std::filesystem::path folder = root / ("d" + std::to_string(i / 1000));
    if (i % 1000 == 0) std::filesystem::create_directories(folder);
    Fill(buf, uint64_t(i));
    std::ofstream(folder / ("f" + std::to_string(i) + ".bin"), std::ios::binary)
        .write(buf.data(), std::streamsize(buf.size()));
  }
  std::printf("generated %ld files of %zu bytes in %s\n", count, size, dir.c_str());
  return 0;
}

int Build(const std::string& dir, int workers, int rounds) {
  double best = 1e30;
  uint64_t files = 0, bytes = 0;
  for (int r = 0; r < rounds; ++r) {
    const std::string db = platform::IncludeTrailingPathDelimiter(platform::Utf16ToCp932(
                               std::filesystem::temp_directory_path().u16string())) +
                           "cachebuild_bench.db";
    platform::DeleteFile(db);
    kessel::FolderCache cache(db);
    int32_t id = -1;
    cache.RegisterFolder(dir, dir, id);
    const auto start = Clock::now();
    auto build = cache.StartCache(id, true, workers);
    // When the checksums were done, against when the last row was committed.
    double checksummed = 0;
    while (!build->WaitFinished(5)) {
      if (checksummed == 0 && build->FilesQueued() > 0 &&
          build->CRCDone() == build->FilesQueued() && build->CurrentFolderText().empty()) {
        checksummed = Seconds(start);
      }
    }
    const double s = Seconds(start);
    if (getenv("CACHEBUILD_PHASES"))
      std::printf("checksums done at %.3f s, build at %.3f s\n", checksummed, s);
    files = build->CRCDone();
    bytes = build->BytesDone();
    build.reset();
    if (cache.CachedFileCount(id) != int64_t(files)) {
      std::fprintf(stderr, "rows and checksums differ\n");
      return 1;
    }
    best = std::min(best, s);
    platform::DeleteFile(db);
  }
  std::printf("build\t%d workers\t%llu files\t%.3f s\t%.0f files/s\t%.1f MB/s\n", workers,
              static_cast<unsigned long long>(files), best, double(files) / best,
              double(bytes) / best / 1e6);
  return 0;
}

int Search(int entries, int cached) {
  const std::string tmp =
      platform::Utf16ToCp932(std::filesystem::temp_directory_path().u16string());
  const std::string db = platform::IncludeTrailingPathDelimiter(tmp) + "search_bench.db";
  const std::string existing = platform::IncludeTrailingPathDelimiter(tmp) + "search_bench.bin";
  platform::DeleteFile(db);
  platform::WriteWholeFile(existing, "x");
  kessel::FolderCache cache(db);
  cache.EnsureDatabase();
  {
    database::TSQLiteDB conn;
    conn.Open(db, false);
    conn.Exec("BEGIN;");
    // Every other entry's CRC is cached, each at a path that exists.
    for (int i = 0; i < cached; ++i) {
      conn.Exec(database::FormatSQL(
          "INSERT INTO filelist(fileid,folderid,size,crc,filename) VALUES (%u,%u,%u,%u,'%s');",
          {uint32_t(i), uint32_t(1), uint32_t(1), uint32_t(i * 2654435761u),
           std::string_view(existing)}));
    }
    conn.Exec("COMMIT;");
  }
  kessel::ResultList list;
  for (int i = 0; i < entries; ++i) {
    crclist::TFileInfo e;
    e.FileName = "f" + std::to_string(i);
    e.CRC = uint32_t(i * 2) * 2654435761u;
    list.GetList().Add(&e);
  }
  list.ShowList();
  const auto start = Clock::now();
  list.SearchFromCache(db);
  const double s = Seconds(start);
  std::printf("search\t%d entries\t%d cached files\t%d found\t%.3f s\n", entries, cached,
              list.FoundRows(), s);
  platform::DeleteFile(db);
  platform::DeleteFile(existing);
  return 0;
}

// Natively arguments are UTF-8; the win32 build takes them in the ANSI code page (932).
std::string Path(const std::string& arg) {
  return platform::PathDelim == '/' ? platform::Utf8ToCp932(arg) : arg;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  const auto arg = [&](std::size_t i, long def) {
    return a.size() > i ? std::atol(a[i].c_str()) : def;
  };
  if (a.size() >= 3 && a[0] == "generate") return Generate(a[1], Path(a[2]), arg(3, 0));
  if (a.size() >= 2 && a[0] == "build") {
    return Build(Path(a[1]), int(arg(2, 5)), int(arg(3, 3)));
  }
  if (!a.empty() && a[0] == "search") return Search(int(arg(1, 10000)), int(arg(2, 200000)));
  std::fprintf(stderr,
               "cachebuild_bench generate big|small DIR [count] | build DIR [workers] [rounds] | "
               "search [entries] [cached]\n");
  return 2;
}
