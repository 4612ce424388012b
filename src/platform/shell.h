// Shell operations on code page 932 paths.
#pragma once

#include <string>

namespace platform {

// Moves a file, replacing a file of the same name at the target.
bool ShellMoveFile(const std::string& from, const std::string& to);
bool ShellDeleteFile(const std::string& path);
// Opens a file with its default program; false when nothing could be started.
bool ShellOpenFile(const std::string& path);
// The system's message for the error of the last failed call on this thread, in the
// user's language, as code page 932; for reports such as a failed move.
std::string LastErrorMessage();

}  // namespace platform
