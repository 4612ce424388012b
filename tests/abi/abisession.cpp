/*
 * Helpers for the ABI tests: finding the test program's folder, copying a built DLL out of it into
 * a test folder, running script lines through a test-host session and returning only the lines
 * they printed, and a Win32 file handle held open without sharing.
 */
#include "abisession.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"

std::string TestProgramFolder() {
  wchar_t path[MAX_PATH];
  // With a null module, GetModuleFileNameW gives the running executable's path, and n is the count
  // of characters copied.
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return platform::ExtractFilePath(platform::Utf16ToCp932(std::u16string(path, path + n)));
}

void CopyPluginTo(const std::string& dll_name, const std::string& folder) {
  const auto image = platform::ReadWholeFile(TestProgramFolder() + dll_name);
  // A failed ASSERT returns only from this function; the test stops at the caller's next fatal
  // check.
  ASSERT_TRUE(image.has_value()) << dll_name << " is not beside the test program";
  ASSERT_TRUE(
      platform::WriteWholeFile(platform::IncludeTrailingPathDelimiter(folder) + dll_name, *image));
}

std::vector<std::string> AbiSession::Run(const std::string& script) {
  // Cleared first, so the result holds only this script's lines.
  transcript_.Clear();
  session_.RunScript(script);
  return transcript_.Lines();
}

std::vector<std::string> AbiSession::Load(const std::string& folder, const std::string& dll_name) {
  const std::string path = platform::IncludeTrailingPathDelimiter(folder) + dll_name;
  // The path is quoted for names with spaces and is converted to UTF-8, because scripts are UTF-8.
  return Run("load \"" + platform::Cp932ToUtf8(path) + "\"\n");
}

HeldOpenFile::HeldOpenFile(const std::string& path) {
  const std::u16string wide = platform::Cp932ToUtf16(path);
  // A share mode of 0 makes every other open fail while the handle lives. A failed open leaves
  // INVALID_HANDLE_VALUE, which Held() reports as false.
  handle_ = CreateFileW(reinterpret_cast<const wchar_t*>(wide.c_str()), GENERIC_READ, 0, nullptr,
                        OPEN_EXISTING, 0, nullptr);
}

HeldOpenFile::~HeldOpenFile() {
  if (Held()) CloseHandle(handle_);
}

bool HeldOpenFile::Held() const {
  return handle_ != INVALID_HANDLE_VALUE;
}
