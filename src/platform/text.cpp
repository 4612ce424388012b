// The portable half of the code page 932 helpers: walking characters, ASCII-only case
// mapping, trimming, and UTF-8 <-> UTF-16. The code page 932 <-> UTF-16 step is the
// backend's (text_win32.cpp, text_posix.cpp).
#include "platform/text.h"

#include "platform/utf16.h"

namespace platform {

std::size_t CharLengthAt(std::string_view s, std::size_t i) {
  if (i + 1 < s.size() && IsLeadByte(static_cast<unsigned char>(s[i])) &&
      IsTrailByte(static_cast<unsigned char>(s[i + 1]))) {
    return 2;
  }
  return 1;
}

bool IsTrailByteAt(std::string_view s, std::size_t i) {
  if (i >= s.size()) return false;
  std::size_t pos = 0;
  while (pos < i) pos += CharLengthAt(s, pos);
  return pos != i;
}

namespace {

// Applies f to every single-byte character; double-byte characters are copied whole.
template <typename F>
std::string MapSingleBytes(std::string_view s, F f) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size();) {
    const std::size_t len = CharLengthAt(out, i);
    if (len == 1) out[i] = f(out[i]);
    i += len;
  }
  return out;
}

char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size() * 3);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t u = s[i];
    if (IsHighSurrogate(u) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) {
      AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

// Ill-formed input becomes U+FFFD, one for each maximal part of a sequence that could
// have been well-formed (so "\xE3\x82" gives one, an overlong "\xC0\xAF" two): the
// second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out += static_cast<char16_t>(b);
      ++i;
      continue;
    }
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    }
    char32_t cp = b & (0x7F >> len);
    std::size_t k = 1;
    for (; len != 0 && k < len && i + k < s.size(); ++k) {
      const unsigned char c = static_cast<unsigned char>(s[i + k]);
      if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) break;
      cp = (cp << 6) | (c & 0x3F);
    }
    i += k;
    if (len == 0 || k < len) {
      out += char16_t(0xFFFD);
    } else if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view s) {
  return Utf16ToUtf8(Cp932ToUtf16(s));
}

std::string Utf8ToCp932(std::string_view s) {
  return Utf16ToCp932(Utf8ToUtf16(s));
}

std::string AnsiUpperCase(std::string_view s) {
  return MapSingleBytes(s, AsciiUpper);
}

std::string AnsiLowerCase(std::string_view s) {
  return MapSingleBytes(s, AsciiLower);
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && AnsiUpperCase(a) == AnsiUpperCase(b);
}

namespace {

// A character as a number (one byte, or lead << 8 | trail) with its letter case folded
// to upper: ASCII, and the full-width Latin, Greek and Cyrillic letters of code page 932.
unsigned FoldedCharAt(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (CharLengthAt(s, i) == 1) return static_cast<unsigned char>(AsciiUpper(static_cast<char>(b)));
  const unsigned c = unsigned(b) << 8 | static_cast<unsigned char>(s[i + 1]);
  if (c >= 0x8281 && c <= 0x829A) return c - 0x21;  // ａ-ｚ
  if (c >= 0x83BF && c <= 0x83D6) return c - 0x20;  // α-ω
  if (c >= 0x8470 && c <= 0x847E) return c - 0x30;  // а-н
  if (c >= 0x8480 && c <= 0x8491) return c - 0x31;  // о-я (0x847F is no letter)
  return c;
}

}  // namespace

bool AnsiSameText(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (FoldedCharAt(a, i) != FoldedCharAt(b, j)) return false;
    i += CharLengthAt(a, i);
    j += CharLengthAt(b, j);
  }
  return i == a.size() && j == b.size();
}

std::string Trim(std::string_view s) {
  return TrimLeft(TrimRight(s));
}

std::string TrimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return std::string(s.substr(0, n));
}

std::size_t LastDelimiter(std::string_view delims, std::string_view s) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = CharLengthAt(s, i);
    if (len == 1 && delims.find(s[i]) != std::string_view::npos) found = i;
    i += len;
  }
  return found;
}

}  // namespace platform
