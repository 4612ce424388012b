/*
 * Opens files and maps them into memory through the Win32 file mapping calls, handing handles out
 * as OsHandle values. A caller opens or creates a file, may read its size with MappableFileSize,
 * makes a mapping of n bytes from it and maps a view of that mapping. Afterwards it unmaps the
 * view and closes the mapping and the file with CloseOsHandle.
 */
#include <windows.h>

#include "platform/filemapping.h"
#include "platform/wide_win32.h"

namespace platform {
namespace {

HANDLE AsHandle(OsHandle h) {
  return reinterpret_cast<HANDLE>(h);
}

// Any value outside the three cases yields 0, which opens the file sharing nothing with other
// handles.
DWORD ShareMode(FileSharing sharing) {
  switch (sharing) {
    case FileSharing::Read:
      return FILE_SHARE_READ;
    case FileSharing::Write:
      return FILE_SHARE_WRITE;
    case FileSharing::ReadWrite:
      return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default:
      return 0;
  }
}

}  // namespace

OsHandle OpenMappableFile(const std::string& path, bool writable, FileSharing sharing) {
  const DWORD access = writable ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  HANDLE file = CreateFileW(Wide(path).c_str(), access, ShareMode(sharing), nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  return reinterpret_cast<OsHandle>(file);  // INVALID_HANDLE_VALUE is kNoHandle
}

OsHandle CreateMappableFile(const std::string& path) {
  // CREATE_ALWAYS truncates a file already at path.
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return reinterpret_cast<OsHandle>(file);
}

bool MappableFileSize(OsHandle file, uint64_t& size) {
  LARGE_INTEGER s;
  if (!GetFileSizeEx(AsHandle(file), &s)) return false;
  size = static_cast<uint64_t>(s.QuadPart);
  return true;
}

OsHandle CreateMapping(OsHandle file, uint32_t n, bool writable) {
  HANDLE mapping = CreateFileMappingW(AsHandle(file), nullptr,
                                      writable ? PAGE_READWRITE : PAGE_READONLY, 0, n, nullptr);
  // CreateFileMappingW reports failure as a null handle, not as INVALID_HANDLE_VALUE as
  // CreateFileW does, so it is translated to kNoHandle here.
  return mapping ? reinterpret_cast<OsHandle>(mapping) : kNoHandle;
}

void* MapFileView(OsHandle mapping, uint32_t n, bool writable) {
  return MapViewOfFile(AsHandle(mapping), writable ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0, n);
}

void UnmapFileView(void* view, uint32_t) noexcept {
  UnmapViewOfFile(view);
}

void CloseOsHandle(OsHandle handle) noexcept {
  CloseHandle(AsHandle(handle));
}

}  // namespace platform
