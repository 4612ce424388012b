#include "kessel/dbfolder.h"

namespace kessel {

// There is no registry; the folder comes from the program's place and plugin.ini alone.
std::optional<std::string> RegistryDatabaseFolder() {
  return std::nullopt;
}

}  // namespace kessel
