/*
 * Reads a file's version resource into the version texts. The fixed block gives the Version text
 * through FormatVersionText, and four string values fill the entries after it. Returns false when
 * the file is missing or has no version resource, and otherwise true. Values that are absent leave
 * their texts unchanged.
 */
#include <windows.h>

#include <vector>

#include "platform/fs.h"
#include "platform/text.h"
#include "plugin_frame/plugincommon.h"

namespace {

// Converts the path from code page 932 to UTF-16 for the wide API. Each char16_t is copied into a
// wchar_t.
std::wstring Wide(const std::string& cp932) {
  const std::u16string w = platform::Cp932ToUtf16(cp932);
  return std::wstring(w.begin(), w.end());
}

}  // namespace

bool LoadVersionInfo(const std::string& path, TVersionInfo& info) {
  if (!platform::FileExists(path)) return false;
  const std::wstring wpath = Wide(path);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(wpath.c_str(), &ignored);
  if (size == 0) return false;

  std::vector<unsigned char> block(size, 0);
  if (!GetFileVersionInfoW(wpath.c_str(), 0, size, block.data())) return true;

  void* value = nullptr;
  UINT length = 0;
  // The root query gives the fixed block. The length check makes sure the cast reads no more than
  // the value holds.
  if (VerQueryValueW(block.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    info.Text[TVersionInfo::Version] =
        FormatVersionText({fixed->dwFileVersionMS, fixed->dwFileVersionLS, fixed->dwFileFlags});
  }
  static const wchar_t* const kKeys[] = {
      L"\\StringFileInfo\\041103A4\\ProductName", L"\\StringFileInfo\\041103A4\\FileDescription",
      L"\\StringFileInfo\\041103A4\\LegalCopyright", L"\\StringFileInfo\\041103A4\\Comments"};
  // Key i fills Text[i + 1], so ProductName lands at 1 and Comments at 4.
  for (int i = 0; i < 4; ++i) {
    if (VerQueryValueW(block.data(), kKeys[i], &value, &length) && value != nullptr) {
      // length counts characters including the terminator.
      std::u16string text(static_cast<const char16_t*>(value));
      // Converted back to code page 932, as the other texts are kept.
      info.Text[i + 1] = platform::Utf16ToCp932(text);
    }
  }
  return true;
}
