// Code page 932 paths are UTF-8 on disk. A mapping handle is a descriptor of its own, so
// that closing the file handle leaves the mapping's descriptor valid, as a Windows
// mapping keeps its file.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/filemapping.h"
#include "platform/text.h"

namespace platform {
namespace {

// Only regular files map; a folder opens on POSIX but must fail as on Windows.
OsHandle RegularOrNone(int fd) {
  struct stat st;
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    fd = -1;
  }
  return fd;
}

}  // namespace

OsHandle OpenMappableFile(const std::string& path, bool writable, FileSharing) {
  const int flags = writable ? O_RDWR : O_RDONLY;
  return RegularOrNone(::open(Cp932ToUtf8(path).c_str(), flags | O_CLOEXEC));
}

OsHandle CreateMappableFile(const std::string& path) {
  return RegularOrNone(
      ::open(Cp932ToUtf8(path).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
}

bool MappableFileSize(OsHandle file, uint64_t& size) {
  struct stat st;
  if (::fstat(static_cast<int>(file), &st) != 0) return false;
  size = static_cast<uint64_t>(st.st_size);
  return true;
}

OsHandle CreateMapping(OsHandle file, uint32_t n, bool writable) {
  const int fd = static_cast<int>(file);
  struct stat st;
  if (::fstat(fd, &st) != 0) return kNoHandle;
  // Pages past the end of the file would fault when touched, so a read-only mapping must
  // fit the file; a writable one grows the file first.
  if (static_cast<uint64_t>(st.st_size) < n) {
    if (!writable || ::ftruncate(fd, static_cast<off_t>(n)) != 0) return kNoHandle;
  }
  const int mapping = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  return mapping >= 0 ? mapping : kNoHandle;
}

void* MapFileView(OsHandle mapping, uint32_t n, bool writable) {
  void* view = ::mmap(nullptr, n, writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED,
                      static_cast<int>(mapping), 0);
  return view == MAP_FAILED ? nullptr : view;
}

void UnmapFileView(void* view, uint32_t n) noexcept {
  ::munmap(view, n);
}

void CloseOsHandle(OsHandle handle) noexcept {
  ::close(static_cast<int>(handle));
}

}  // namespace platform
