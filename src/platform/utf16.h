// UTF-16 code units, for the converters of text.cpp and its backends.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

constexpr bool IsHighSurrogate(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}
// True when s[i] and s[i + 1] together are one character outside the BMP.
constexpr bool IsSurrogatePairAt(std::u16string_view s, std::size_t i) {
  return i + 1 < s.size() && IsHighSurrogate(s[i]) && IsLowSurrogate(s[i + 1]);
}

}  // namespace platform
