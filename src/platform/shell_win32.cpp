/*
 * Implements the shell operations with wide Win32 calls on paths converted from code page 932:
 * MoveFileExW for moves, DeleteFileW after clearing the read-only bit, ShellExecuteExW for
 * opening, and FormatMessageW for the last error's text.
 */
#include <windows.h>
// shellapi.h needs the types of windows.h first.
#include <shellapi.h>

#include "platform/fs.h"
#include "platform/shell.h"
#include "platform/wide_win32.h"

namespace platform {

bool ShellMoveFile(const std::string& from, const std::string& to) {
  return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != 0;
}

bool ShellDeleteFile(const std::string& path) {
  const std::wstring w = Wide(path);
  // The shell deletes read-only files too; DeleteFileW alone refuses them.
  const DWORD attrs = GetFileAttributesW(w.c_str());
  if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY)) {
    SetFileAttributesW(w.c_str(), attrs & ~DWORD{FILE_ATTRIBUTE_READONLY});
  }
  return DeleteFileW(w.c_str()) != 0;
}

bool ShellOpenFile(const std::string& path) {
  if (!FileExists(path) && !DirectoryExists(path)) return false;
  const std::wstring w = Wide(path);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // SEE_MASK_FLAG_NO_UI keeps a failure from showing an error dialog; the false return reports it
  // instead.
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = w.c_str();
  info.nShow = SW_SHOWNORMAL;
  return ShellExecuteExW(&info) != 0;
}

std::string LastErrorMessage() {
  const DWORD code = GetLastError();
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&text), 0,
      nullptr);
  // n is the message's length in characters; LocalFree releases the buffer that FormatMessageW
  // allocated.
  std::wstring message = n != 0 && text != nullptr ? std::wstring(text, n) : std::wstring();
  LocalFree(text);
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n'))
    message.pop_back();
  // With no system text, code 5 gives "error 5".
  if (message.empty()) message = L"error " + std::to_wstring(code);
  return Narrow(message);
}

}  // namespace platform
