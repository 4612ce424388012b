#include <windows.h>

#include <cstdint>

#include "platform/mappedfile.h"
#include "platform/wide_win32.h"

namespace platform {

bool MappedFile::Open(const std::string& path) {
  Close();
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  bool ok = GetFileSizeEx(file, &size) && static_cast<uint64_t>(size.QuadPart) <= SIZE_MAX;
  // A mapping of zero bytes cannot be created; an empty file is simply open and empty.
  if (ok && size.QuadPart > 0) {
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
    ok = view != nullptr;
    if (ok) {
      handle_ = mapping;
      data_ = static_cast<const uint8_t*>(view);
      size_ = static_cast<std::size_t>(size.QuadPart);
    } else if (mapping) {
      CloseHandle(mapping);
    }
  }
  // The mapping holds its own reference to the file.
  CloseHandle(file);
  open_ = ok;
  return ok;
}

void MappedFile::Close() {
  if (data_) UnmapViewOfFile(data_);
  if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
  data_ = nullptr;
  size_ = 0;
  handle_ = nullptr;
  open_ = false;
}

}  // namespace platform
