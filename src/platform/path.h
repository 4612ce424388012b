// Path helpers over code page 932 paths. A trail byte 0x5C ("ソ" is 0x83 0x5C) is
// never taken for a separator.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// '\' in the win32 build, '/' natively.
extern const char PathDelim;

// The file name after the last path delimiter (and, on Windows, after a drive colon).
std::string ExtractFileName(std::string_view path);
// Everything up to and including the last path delimiter.
std::string ExtractFilePath(std::string_view path);
// From the last '.' of the file name on, "" when the name has none.
std::string ExtractFileExt(std::string_view path);
std::string ChangeFileExt(std::string_view path, std::string_view ext);
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);

}  // namespace platform
