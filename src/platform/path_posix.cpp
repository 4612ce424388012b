/*
 * POSIX paths split at '/' alone, with no drive colon.
 */
#include "platform/path.h"
#include "platform/path_backend.h"

namespace platform {

const char PathDelim = '/';

std::string_view detail::FolderDelimiters() {
  return "/";
}

}  // namespace platform
