// Code page 932 text. Every text inside the suite is a std::string of code page 932
// bytes; these helpers convert at the edges and walk the bytes without ever splitting
// a double-byte character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// True for a byte that starts a double-byte character in code page 932
// (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// True for a byte that can follow a lead byte (0x40-0x7E, 0x80-0xFC). The range holds
// the backslash, '|', '@' and the ASCII letters.
constexpr bool IsTrailByte(unsigned char b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Length in bytes (1 or 2) of the character that starts at s[i]. A lead byte at the end
// of the text, or one not followed by a trail byte, counts as one byte (it converts to
// U+FFFD on its own and the next byte keeps its meaning).
std::size_t CharLengthAt(std::string_view s, std::size_t i);

// True when s[i] is the second byte of a double-byte character (scans from the start,
// since a trail byte may look like a lead byte or an ASCII character).
bool IsTrailByteAt(std::string_view s, std::size_t i);

// Conversions with code page 932 stated explicitly (never the process's ANSI code page).
// Bytes that have no mapping become U+FFFD on the way in and '?' on the way out.
std::string Cp932ToUtf8(std::string_view s);
std::string Utf8ToCp932(std::string_view s);
std::u16string Cp932ToUtf16(std::string_view s);
std::string Utf16ToCp932(std::u16string_view s);
// For the suite's own texts, written as u8"" literals in UTF-8 sources.
inline std::string Utf8ToCp932(std::u8string_view s) {
  return Utf8ToCp932(std::string_view(reinterpret_cast<const char*>(s.data()), s.size()));
}

// ASCII letters changed case; double-byte characters (and their trail bytes) untouched.
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);
// Case-insensitive equality under the same rule.
bool SameText(std::string_view a, std::string_view b);
// Case-insensitive equality as the Japanese locale compares names: ASCII letters and the
// full-width Latin, Greek and Cyrillic letters ("ａ" equals "Ａ").
bool AnsiSameText(std::string_view a, std::string_view b);

// Blanks are bytes of value 0x20 or below. No trail byte is below 0x40, so trimming
// never cuts into a double-byte character.
constexpr bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// Position of the last byte of s that is one of delims and not a trail byte, or npos.
std::size_t LastDelimiter(std::string_view delims, std::string_view s);

}  // namespace platform
