// Under Wine, drive Z: is the unix root: every folder has a second spelling, on another
// drive letter, that only the file's identity shows to be the same folder. For win32-only
// tests.
#pragma once

#include <windows.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/text.h"

// The folder spelled through drive Z:, in code page 932; "" when not running under Wine.
inline std::string UnixRootDriveSpelling(const std::filesystem::path& folder) {
  using UnixFileName = char*(CDECL*)(LPCWSTR);
  const auto unix_file_name = std::bit_cast<UnixFileName>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
  char* unix_name = unix_file_name ? unix_file_name(folder.wstring().c_str()) : nullptr;
  if (unix_name == nullptr) return {};
  std::string z = "Z:" + platform::Utf8ToCp932(std::string_view(unix_name));
  HeapFree(GetProcessHeap(), 0, unix_name);
  std::replace(z.begin(), z.end(), '/', '\\');  // '/' is never a trail byte
  return z;
}
