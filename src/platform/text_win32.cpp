// Code page 932 <-> UTF-16 through the Windows code page tables, with 932 stated
// explicitly: the process's ANSI code page may be anything.
#include <windows.h>

#include "platform/text.h"
#include "platform/utf16.h"

namespace platform {
namespace {

constexpr UINT kCodePage = 932;

// One character, or U+FFFD when the table has no mapping for it.
void AppendChar(std::u16string& out, std::string_view ch) {
  wchar_t buf[2];
  const int n = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, ch.data(),
                                    static_cast<int>(ch.size()), buf, 2);
  if (n <= 0) {
    out += char16_t(0xFFFD);
  } else {
    out.append(reinterpret_cast<const char16_t*>(buf), static_cast<std::size_t>(n));
  }
}

// Windows gives a '?' for each half of a surrogate pair; one character should give one.
// No character outside the BMP has a code page 932 form, so U+FFFD stands in for it.
std::u16string OneUnitPerCharacter(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool pair = IsSurrogatePairAt(s, i);
    out += pair ? char16_t(0xFFFD) : s[i];
    if (pair) ++i;
  }
  return out;
}

}  // namespace

std::u16string Cp932ToUtf16(std::string_view s) {
  if (s.empty()) return {};
  const int len = static_cast<int>(s.size());
  const int n = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, s.data(), len, nullptr, 0);
  if (n > 0) {
    std::u16string out(static_cast<std::size_t>(n), u'\0');
    MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, s.data(), len,
                        reinterpret_cast<wchar_t*>(out.data()), n);
    return out;
  }
  // Without MB_ERR_INVALID_CHARS Windows substitutes its own default character (U+30FB
  // for this code page); we want U+FFFD, so convert one character at a time.
  std::u16string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t ch = CharLengthAt(s, i);
    AppendChar(out, s.substr(i, ch));
    i += ch;
  }
  return out;
}

std::string Utf16ToCp932(std::u16string_view in) {
  if (in.empty()) return {};
  const std::u16string s = OneUnitPerCharacter(in);
  const auto* w = reinterpret_cast<const wchar_t*>(s.data());
  const int len = static_cast<int>(s.size());
  // No best fit: U+00A5 must not quietly become a backslash.
  const DWORD flags = WC_NO_BEST_FIT_CHARS;
  const int n = WideCharToMultiByte(kCodePage, flags, w, len, nullptr, 0, "?", nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(kCodePage, flags, w, len, out.data(), n, "?", nullptr);
  return out;
}

}  // namespace platform
