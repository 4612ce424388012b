// kessel-cli's commands over the finder's engine.
#pragma once

#include <string>
#include <vector>

namespace kessel::cli {

// Exit statuses.
inline constexpr int kDone = 0;
inline constexpr int kMissedOrFailed = 1;
inline constexpr int kUsage = 2;

// Runs the command line (code page 932 arguments without the program name) for a
// program in program_folder.
int Run(const std::vector<std::string>& args, const std::string& program_folder);

}  // namespace kessel::cli
