/*
 * Maps a whole file read-only with mmap on POSIX; Open converts the code page 932 path to UTF-8
 * and keeps only the mapping, so Close just unmaps.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "platform/mappedfile.h"
#include "platform/text.h"

namespace platform {

bool MappedFile::Open(const std::string& path) {
  Close();
  const int fd = ::open(Cp932ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // Only regular files whose size fits in size_t are accepted; a directory fails.
  bool ok =
      ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= SIZE_MAX;
  if (ok && st.st_size > 0) {
    // The mapping keeps the file referenced; the descriptor is not needed past mmap.
    void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ok = p != MAP_FAILED;
    if (ok) {
      data_ = static_cast<const uint8_t*>(p);
      size_ = static_cast<std::size_t>(st.st_size);
    }
  }
  ::close(fd);
  open_ = ok;
  return ok;
}

void MappedFile::Close() {
  // An empty file left data_ null, so nothing is unmapped.
  if (data_) ::munmap(const_cast<uint8_t*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
  open_ = false;
}

}  // namespace platform
