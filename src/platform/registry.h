// Registry read (win32 build only).
#pragma once

#include <optional>
#include <string>

namespace platform {

enum class RegistryRoot { CurrentUser, LocalMachine };

// A string value (REG_SZ or REG_EXPAND_SZ, unexpanded) as code page 932; nullopt when
// the key or value is missing or not a string.
std::optional<std::string> ReadRegistryString(RegistryRoot root, const std::string& key,
                                              const std::string& name);

}  // namespace platform
