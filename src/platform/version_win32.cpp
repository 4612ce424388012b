/*
 * Reads a file's version resource with the Win32 version APIs: size the block, load it, then query
 * the fixed information at "\\" and each requested value path, with paths widened from code page
 * 932 and values narrowed back.
 */
#include <windows.h>

#include "platform/version.h"
#include "platform/wide_win32.h"

namespace platform {

std::optional<VersionBlock> ReadVersionBlock(const std::string& path,
                                             std::span<const std::string_view> value_paths) {
  const std::wstring wpath = Wide(path);
  DWORD ignored = 0;
  // A size of 0 means no version block or an unreadable file.
  const DWORD size = GetFileVersionInfoSizeW(wpath.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<unsigned char> block(size, 0);
  if (!GetFileVersionInfoW(wpath.c_str(), 0, size, block.data())) return std::nullopt;

  VersionBlock result;
  void* value = nullptr;
  UINT length = 0;
  // The length check keeps a short record from being read past its end.
  if (VerQueryValueW(block.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    result.FixedInfo =
        VersionBlock::Fixed{fixed->dwFileVersionMS, fixed->dwFileVersionLS, fixed->dwFileFlags};
  }
  for (std::string_view key : value_paths) {
    // Appending before the query keeps Values one per path, so a missing value stays nullopt at
    // its own index.
    std::optional<std::string>& out = result.Values.emplace_back();
    if (VerQueryValueW(block.data(), Wide(key).c_str(), &value, &length) && value != nullptr &&
        length > 0) {
      // length counts characters including the terminator; stop at the first zero anyway.
      std::wstring_view text(static_cast<const wchar_t*>(value), length);
      // With no zero present, find gives npos and substr keeps the whole text.
      out = Narrow(text.substr(0, text.find(L'\0')));
    }
  }
  return result;
}

}  // namespace platform
