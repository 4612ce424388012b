/*
 * Takes the database folder from one string value under the current user's registry key.
 */
#include "kessel/dbfolder.h"
#include "platform/registry.h"

namespace kessel {

std::optional<std::string> RegistryDatabaseFolder() {
  return platform::ReadRegistryString(platform::RegistryRoot::CurrentUser, "Software\\Tarvo\\qorv2",
                                      "DatabaseFolder");
}

}  // namespace kessel
