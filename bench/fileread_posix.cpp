/*
 * The POSIX side of the plain reads. Each path is turned from code page 932 into UTF-8 before
 * open. ByCalls counts the bytes that read calls deliver into one reused buffer. Mapped maps the
 * whole file read-only and hands it to touch. PlainReads wraps three buffer sizes and two mapping
 * flags as named closures, and a failure to open, stat or map yields 0.
 */
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "fileread.h"
#include "platform/text.h"

namespace filebench {
namespace {

int OpenForReading(const std::string& path) {
  return ::open(platform::Cp932ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
}

uint64_t ByCalls(const std::string& path, std::size_t buffer_size) {
  const int fd = OpenForReading(path);
  if (fd < 0) return 0;
  std::vector<char> buffer(buffer_size);
  uint64_t total = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    // A read interrupted by a signal is retried rather than taken as the end; any other error ends
    // the loop with the count so far.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += static_cast<uint64_t>(n);
  }
  ::close(fd);
  return total;
}

uint64_t Mapped(const std::string& path, int flags, TouchFn touch) {
  const int fd = OpenForReading(path);
  if (fd < 0) return 0;
  struct stat st;
  uint64_t sum = 0;
  // An empty file is not mapped, because mmap rejects a length of 0, so it returns 0 like an
  // unreadable file.
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    const auto size = static_cast<std::size_t>(st.st_size);
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | flags, fd, 0);
    if (p != MAP_FAILED) {
      sum = touch(static_cast<const uint8_t*>(p), size);
      ::munmap(p, size);
    }
  }
  ::close(fd);
  return sum;
}

}  // namespace

std::string ScratchFilePath() {
  const char* dir = ::getenv("TMPDIR");
  return platform::Utf8ToCp932(std::string(dir && *dir ? dir : "/tmp") + "/qorv_filecrc_bench_" +
                               std::to_string(::getpid()) + ".bin");
}

std::vector<PlainRead> PlainReads(TouchFn touch) {
  std::vector<PlainRead> reads;
  for (const std::size_t kib : {64, 256, 1024})
    reads.push_back({"read() " + std::to_string(kib) + " KiB", true,
                     [kib](const std::string& path) { return ByCalls(path, kib << 10); }});
  reads.push_back({"mmap", false, [touch](const std::string& p) { return Mapped(p, 0, touch); }});
  // Page tables filled in one go rather than fault by fault.
  reads.push_back({"mmap MAP_POPULATE", false,
                   [touch](const std::string& p) { return Mapped(p, MAP_POPULATE, touch); }});
  return reads;
}

}  // namespace filebench
