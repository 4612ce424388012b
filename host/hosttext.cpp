/*
 * Converts text between UTF-8, UTF-16 and code page 932 through the Win32 conversion calls,
 * renders code page 932 bytes for the transcript, and matches wildcard patterns. Each conversion
 * calls the API twice, once to size the buffer and once to fill it. Display and wildcard matching
 * split code page 932 text into one- or two-byte characters with the same lead-byte test.
 */
#include "hosttext.h"

#include <windows.h>

#include <vector>

namespace qorvhost {
namespace {

constexpr UINT kCp932 = 932;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Lead-byte ranges of code page 932: a byte in them starts a two-byte character.
bool IsLead(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Empty input and a failed sizing call both give an empty string, so a caller cannot tell failure
// from empty text; with MB_ERR_INVALID_CHARS any invalid byte fails the whole call.
std::wstring ToWide(UINT cp, DWORD flags, std::string_view s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(cp, flags, s.data(), static_cast<int>(s.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(cp, flags, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

// The characters of a code page 932 text, each one or two bytes.
std::vector<std::string_view> Characters(std::string_view s) {
  std::vector<std::string_view> chars;
  for (size_t i = 0; i < s.size();) {
    // A lead byte in the last position has no partner and is taken as a one-byte character, e.g.
    // bytes 41 82 give two characters.
    size_t n = IsLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
    chars.push_back(s.substr(i, n));
    i += n;
  }
  return chars;
}

bool SameCharacter(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Single-byte characters compare with ASCII letters folded to lower case; two-byte characters
  // must match byte for byte.
  if (a.size() == 1) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    return lower(static_cast<unsigned char>(a[0])) == lower(static_cast<unsigned char>(b[0]));
  }
  return a == b;
}

}  // namespace

bool Utf8ToCp932(std::string_view utf8, std::string& out) {
  out.clear();
  if (utf8.empty()) return true;
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                              static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) return false;
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                      w.data(), n);
  BOOL lossy = FALSE;
  // lossy is set when some character needed the default character; it is checked on the sizing
  // call and again on the real one.
  int m = WideCharToMultiByte(kCp932, 0, w.data(), n, nullptr, 0, nullptr, &lossy);
  if (m <= 0 || lossy) return false;
  out.resize(static_cast<size_t>(m));
  WideCharToMultiByte(kCp932, 0, w.data(), n, out.data(), m, nullptr, &lossy);
  return !lossy;
}

std::wstring Utf8ToWide(std::string_view utf8) {
  return ToWide(CP_UTF8, 0, utf8);
}

std::wstring Cp932ToWide(std::string_view cp932) {
  return ToWide(kCp932, 0, cp932);
}

std::string WideToUtf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  if (n <= 0) return {};
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), s.data(), n, nullptr,
                      nullptr);
  return s;
}

std::string Cp932ForDisplay(std::string_view cp932, bool* escaped) {
  std::string out;
  bool any = false;
  auto escape = [&](unsigned char b) {
    out += EscapedByte(b);
    any = true;
  };
  for (size_t i = 0; i < cp932.size();) {
    unsigned char b = static_cast<unsigned char>(cp932[i]);
    // ASCII control bytes and DEL are always escaped, e.g. a tab becomes \x09.
    if (b < 0x20 || b == 0x7F) {
      escape(b);
      ++i;
      continue;
    }
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // One character at a time, so that one bad pair does not hide the rest of the text.
    size_t n = IsLead(b) && i + 1 < cp932.size() ? 2 : 1;
    std::wstring w = ToWide(kCp932, MB_ERR_INVALID_CHARS, cp932.substr(i, n));
    // Kept only when the piece decodes to exactly one UTF-16 unit that is neither a C1 control nor
    // U+FFFD. Otherwise only the first byte is escaped and the next byte is tried on its own.
    if (w.size() == 1 && !(w[0] >= 0x80 && w[0] < 0xA0) && w[0] != 0xFFFD) {
      out += WideToUtf8(w);
      i += n;
    } else {
      escape(b);
      ++i;
    }
  }
  if (escaped) *escaped = any;
  return out;
}

std::string QuoteCp932(std::string_view cp932) {
  bool escaped = false;
  std::string shown = "\"" + Cp932ForDisplay(cp932, &escaped) + "\"";
  // The hex part lists the original bytes, so bytes 41 09 give "A\x09" hex=4109.
  if (escaped) shown += " hex=" + HexBytes(cp932);
  return shown;
}

std::string HexBytes(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 15];
  }
  return out;
}

std::string EscapedByte(unsigned char b) {
  return {'\\', 'x', kHexDigits[b >> 4], kHexDigits[b & 15]};
}

bool WildcardMatch(std::string_view pattern, std::string_view text) {
  const auto p = Characters(pattern);
  const auto t = Characters(text);
  // Greedy match with one backtrack point: the last '*' and the text position it took.
  size_t pi = 0, ti = 0, star = SIZE_MAX, mark = 0;
  while (ti < t.size()) {
    if (pi < p.size() && p[pi] == "*") {
      star = pi++;
      mark = ti;
    } else if (pi < p.size() && (p[pi] == "?" || SameCharacter(p[pi], t[ti]))) {
      ++pi;
      ++ti;
    } else if (star != SIZE_MAX) {
      // Mismatch after a '*': the star takes one more character and the pattern resumes just after
      // it. Example: a*c against abbc fails at b against c, then the star grows until c meets c.
      pi = star + 1;
      ti = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == "*") ++pi;
  return pi == p.size();
}

}  // namespace qorvhost
