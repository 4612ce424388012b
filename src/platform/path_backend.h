// What path.cpp asks of the backend (path_win32.cpp, path_posix.cpp).
#pragma once

#include <string_view>

namespace platform::detail {

// The bytes that end the folder part of a path: the path delimiter, and on Windows
// also the colon after a drive letter ("C:a.txt" names "a.txt").
std::string_view FolderDelimiters();

}  // namespace platform::detail
