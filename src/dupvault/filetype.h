// The file type dupvault names for the host's save rules: CRC list files get the
// description of the settings, request lists (their names say which files are needed or
// missing) a description of their own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dupvault/settings.h"

namespace dupvault {

// The description for a file name, or nullopt when it is no list file of a kind switched
// on. An empty description is returned as it is (the host then gets nothing).
std::optional<std::string> FileTypeDescription(std::string_view file_name,
                                               const DupvaultSettings& settings);

}  // namespace dupvault
