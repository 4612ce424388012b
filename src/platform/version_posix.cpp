// Files on POSIX carry no version resources.
#include "platform/version.h"

namespace platform {

std::optional<VersionBlock> ReadVersionBlock(const std::string&,
                                             std::span<const std::string_view>) {
  return std::nullopt;
}

}  // namespace platform
