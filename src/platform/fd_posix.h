// File descriptors, for the POSIX backends.
#pragma once

#include <string_view>

namespace platform {

// Writes every byte, going on after short writes and interrupted calls; false on an error.
bool WriteAll(int fd, std::string_view data);

}  // namespace platform
