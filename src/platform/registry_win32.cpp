/*
 * Reads a registry string value through the wide API, converting the key and value names from code
 * page 932 and the text back into it; after a successful open, the key handle is closed on every
 * path.
 */
#include <windows.h>

#include <vector>

#include "platform/registry.h"
#include "platform/wide_win32.h"

namespace platform {

std::optional<std::string> ReadRegistryString(RegistryRoot root, const std::string& key,
                                              const std::string& name) {
  HKEY base = root == RegistryRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  HKEY h;
  if (RegOpenKeyExW(base, Wide(key).c_str(), 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::wstring value_name = Wide(name);
  std::optional<std::string> result;
  DWORD type = 0;
  DWORD bytes = 0;
  // The value may grow between the two calls; ask again until it fits.
  LONG rc = RegQueryValueExW(h, value_name.c_str(), nullptr, &type, nullptr, &bytes);
  std::vector<wchar_t> buf;
  while (rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
    // bytes counts bytes, and the division rounds down, so the extra element covers an odd count:
    // 7 bytes give 4 elements, 8 bytes give 5.
    buf.assign(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = static_cast<DWORD>(buf.size() * sizeof(wchar_t));
    rc = RegQueryValueExW(h, value_name.c_str(), nullptr, &type,
                          reinterpret_cast<BYTE*>(buf.data()), &size);
    if (rc == ERROR_MORE_DATA) {
      // On ERROR_MORE_DATA, size holds the length now needed, and the loop retries with a buffer
      // that large.
      bytes = size;
      rc = ERROR_SUCCESS;
      continue;
    }
    if (rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
      // The stored data need not end with a terminator, or may hold several.
      std::wstring_view text(buf.data(), size / sizeof(wchar_t));
      const std::size_t nul = text.find(L'\0');
      if (nul != std::wstring_view::npos) text = text.substr(0, nul);
      result = Narrow(text);
    }
    break;
  }
  RegCloseKey(h);
  return result;
}

}  // namespace platform
