// Text at the test host's edges. Plug-ins exchange code page 932 bytes; scripts, the
// command line and the printed transcript are UTF-8 (UTF-16 towards the OS). Every
// conversion states its code page; the process's ANSI code page is never used.
#pragma once

#include <string>
#include <string_view>

namespace qorvhost {

// UTF-8 to code page 932. False when the text is not valid UTF-8 or holds a character
// that code page 932 cannot represent (a test must not get '?' silently).
bool Utf8ToCp932(std::string_view utf8, std::string& out);

std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);
std::wstring Cp932ToWide(std::string_view cp932);

// Code page 932 bytes as readable UTF-8 for the transcript. Control characters and bytes
// that are no valid character appear as \xNN; *escaped tells whether that happened.
std::string Cp932ForDisplay(std::string_view cp932, bool* escaped = nullptr);

// "text" for the transcript; when something had to be escaped, " hex=..." with every
// byte follows, so that odd bytes stay unambiguous.
std::string QuoteCp932(std::string_view cp932);

// Upper-case hex digits, two per byte, no separator.
std::string HexBytes(std::string_view bytes);
// One byte as "\xNN".
std::string EscapedByte(unsigned char b);

// Whole-text match of a code page 932 text against a pattern with '*' (any run of
// characters) and '?' (one character, one or two bytes). ASCII letters match without
// regard to case; double-byte characters match exactly.
bool WildcardMatch(std::string_view pattern, std::string_view text);

}  // namespace qorvhost
