// Paths and names at the Win32 edge: code page 932 inside, UTF-16 for the W APIs.
// Included by the *_win32.cpp files only.
#pragma once

#include <string>
#include <string_view>

#include "platform/text.h"

namespace platform {

inline std::wstring Wide(std::string_view s) {
  const std::u16string u = Cp932ToUtf16(s);
  return std::wstring(u.begin(), u.end());
}

inline std::string Narrow(std::wstring_view w) {
  return Utf16ToCp932(std::u16string_view(reinterpret_cast<const char16_t*>(w.data()), w.size()));
}

}  // namespace platform
