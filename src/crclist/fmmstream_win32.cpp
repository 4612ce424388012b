// The mapped stream's OS edge on Windows: CreateFileW, file mappings and views.
#include <windows.h>

#include "crclist/fmmstream.h"
#include "platform/wide_win32.h"

namespace {

// Handles are held as integers; this turns one back into the HANDLE that the Win32 calls take.
HANDLE AsHandle(std::intptr_t h) {
  return reinterpret_cast<HANDLE>(h);
}

// Bits 4-7 of the mode choose what others may do while the file is open; the values
// that name no sharing (0 and 1) and undefined ones share nothing.
DWORD ShareModeFor(uint16_t mode) {
  // For example, mode 0x42 gives (0x42 >> 4) & 0xF = 4, so others may read and write, while its
  // low bits, 2, open the file for reading and writing.
  switch ((mode >> 4) & 0xF) {
    case 2:
      return FILE_SHARE_READ;
    case 3:
      return FILE_SHARE_WRITE;
    case 4:
      return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default:
      return 0;
  }
}

}  // namespace

TFileMappingMemoryStream::OsHandle TFileMappingMemoryStream::OsOpenFile(
    const std::string& file_name, uint16_t mode) {
  // Only low bits 0 open the file read-only; low bits 1, 2 and 3 all get read and write access.
  const DWORD access = (mode & 3) == kOpenRead ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  HANDLE file = CreateFileW(platform::Wide(file_name).c_str(), access, ShareModeFor(mode), nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return reinterpret_cast<OsHandle>(file);  // INVALID_HANDLE_VALUE is kNoHandle
}

TFileMappingMemoryStream::OsHandle TFileMappingMemoryStream::OsCreateFile(
    const std::string& file_name) {
  // CREATE_ALWAYS empties an existing file or creates a missing one, and share mode 0 keeps other
  // openers out while the handle is held.
  HANDLE file = CreateFileW(platform::Wide(file_name).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return reinterpret_cast<OsHandle>(file);
}

bool TFileMappingMemoryStream::OsFileSize(OsHandle file, uint64_t& size) {
  LARGE_INTEGER s;
  if (!GetFileSizeEx(AsHandle(file), &s)) return false;
  size = static_cast<uint64_t>(s.QuadPart);
  return true;
}

TFileMappingMemoryStream::OsHandle TFileMappingMemoryStream::OsCreateMapping(OsHandle file,
                                                                             uint32_t n,
                                                                             bool writable) {
  // The maximum size is n with a zero high word, so a mapping stays below 4 GiB, and a read-write
  // mapping larger than the file grows the file to n bytes. Failure comes back as null, not
  // INVALID_HANDLE_VALUE, hence the conversion.
  HANDLE mapping = CreateFileMappingW(AsHandle(file), nullptr,
                                      writable ? PAGE_READWRITE : PAGE_READONLY, 0, n, nullptr);
  return mapping ? reinterpret_cast<OsHandle>(mapping) : kNoHandle;
}

void* TFileMappingMemoryStream::OsMapView(OsHandle mapping, uint32_t n, bool writable) {
  // The view starts at offset 0 and spans n bytes; FILE_MAP_WRITE gives read access as well as
  // write.
  return MapViewOfFile(AsHandle(mapping), writable ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0, n);
}

// The size goes unused here, because UnmapViewOfFile needs only the view's base address.
void TFileMappingMemoryStream::OsUnmapView(void* view, uint32_t) noexcept {
  UnmapViewOfFile(view);
}

void TFileMappingMemoryStream::OsCloseHandle(OsHandle handle) noexcept {
  CloseHandle(AsHandle(handle));
}
