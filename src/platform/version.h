// The version block (version resource) of a program or library file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct VersionBlock {
  // The fixed part: file version (major << 16 | minor, release << 16 | build) and flags.
  struct Fixed {
    uint32_t FileVersionMS = 0;
    uint32_t FileVersionLS = 0;
    uint32_t FileFlags = 0;
  };
  std::optional<Fixed> FixedInfo;                  // absent when the block lacks it
  std::vector<std::optional<std::string>> Values;  // one per value path asked for
};

// Reads the version block of a file and the string values at value_paths (such as
// "\\StringFileInfo\\041103A4\\ProductName"), as code page 932. Nullopt when the file has
// no version block or it cannot be read; a value the block lacks is nullopt. Builds
// without version resources (POSIX) find none.
std::optional<VersionBlock> ReadVersionBlock(const std::string& path,
                                             std::span<const std::string_view> value_paths);

}  // namespace platform
