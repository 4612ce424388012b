/*
 * The Windows side of the plain reads, where code page 932 paths become UTF-16 for the wide API.
 * ByCalls loops ReadFile until it fails or reports no bytes. Mapped makes one read-only mapping
 * and walks it in views. The file handle is closed once the mapping exists, because the mapping
 * keeps the file open. Any failure to open, size, map or view gives 0.
 */
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fileread.h"
#include "platform/text.h"

namespace filebench {
namespace {

std::wstring Wide(const std::string& cp932) {
  const std::u16string s = platform::Cp932ToUtf16(cp932);
  return std::wstring(s.begin(), s.end());
}

HANDLE OpenForReading(const std::string& path) {
  return CreateFileW(Wide(path).c_str(), GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

uint64_t ByCalls(const std::string& path, std::size_t buffer_size) {
  HANDLE file = OpenForReading(path);
  if (file == INVALID_HANDLE_VALUE) return 0;
  std::vector<char> buffer(buffer_size);
  uint64_t total = 0;
  DWORD got = 0;
  // A successful call with got 0 marks the end of the file; a failing call also stops with the
  // count so far.
  while (ReadFile(file, buffer.data(), DWORD(buffer.size()), &got, nullptr) && got != 0)
    total += got;
  CloseHandle(file);
  return total;
}

// Maps the file `window` bytes at a time (a multiple of the allocation granularity), or
// whole with a window of 0; a 32-bit process has no room for a whole large file.
uint64_t Mapped(const std::string& path, uint64_t window, TouchFn touch) {
  HANDLE file = OpenForReading(path);
  if (file == INVALID_HANDLE_VALUE) return 0;
  LARGE_INTEGER size;
  HANDLE mapping = nullptr;
  // A zero-size file leaves mapping null, so it returns 0 like an unreadable one.
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0)
    mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  CloseHandle(file);
  if (mapping == nullptr) return 0;
  const auto length = static_cast<uint64_t>(size.QuadPart);
  if (window == 0) window = length;
  uint64_t sum = 0;
  for (uint64_t offset = 0; offset < length; offset += window) {
    // The last view is cut to what remains: a 100 MiB file in 64 MiB windows maps 64 MiB at offset
    // 0, then 36 MiB at offset 64 MiB.
    const auto n = static_cast<std::size_t>(std::min(window, length - offset));
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, DWORD(offset >> 32), DWORD(offset), n);
    if (view == nullptr) {
      // A failed view drops the partial sum, so the result is 0 rather than a short count.
      sum = 0;
      break;
    }
    sum += touch(static_cast<const uint8_t*>(view), n);
    UnmapViewOfFile(view);
  }
  CloseHandle(mapping);
  return sum;
}

}  // namespace

std::string ScratchFilePath() {
  wchar_t dir[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, dir);
  // GetTempPathW returns 0 on failure, or a size above MAX_PATH when dir is too small; either case
  // falls back to the current folder.
  const std::wstring folder = n > 0 && n <= MAX_PATH ? std::wstring(dir, n) : L".\\";
  const std::wstring path =
      folder + L"qorv_filecrc_bench_" + std::to_wstring(GetCurrentProcessId()) + L".bin";
  return platform::Utf16ToCp932(std::u16string(path.begin(), path.end()));
}

std::vector<PlainRead> PlainReads(TouchFn touch) {
  std::vector<PlainRead> reads;
  for (const std::size_t kib : {64, 256, 1024})
    reads.push_back({"ReadFile " + std::to_string(kib) + " KiB", true,
                     [kib](const std::string& path) { return ByCalls(path, kib << 10); }});
  reads.push_back(
      {"MapViewOfFile", false, [touch](const std::string& p) { return Mapped(p, 0, touch); }});
  reads.push_back({"MapViewOfFile 64 MiB views", false,
                   [touch](const std::string& p) { return Mapped(p, uint64_t{64} << 20, touch); }});
  return reads;
}

}  // namespace filebench
