// What only the win32 build has: the drive colon in paths, the registry, and names on
// disk through the W APIs.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/fs.h"
#include "platform/path.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "support/tempdir.h"
#include "support/winedrive_win32.h"

using namespace platform;

namespace {

// In the win32 build a drive colon also ends the folder part, so "C:a.txt" splits into "C:" and
// "a.txt", and names whose trail byte is 0x5C still split only at real separators.
TEST(Win32Path, DriveColonEndsTheFolder) {
  EXPECT_EQ(PathDelim, '\\');
  EXPECT_EQ(ExtractFileName("C:a.txt"), "a.txt");
  EXPECT_EQ(ExtractFilePath("C:a.txt"), "C:");
  EXPECT_EQ(ExtractFileExt("C:a"), "");
  EXPECT_EQ(ExtractFileName("C:\\\x95\x5C\\\x83\x5C"), "\x83\x5C");
  EXPECT_EQ(ExtractFilePath("C:\\\x95\x5C"), "C:\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:"), "C:\\");
  EXPECT_EQ(ExtractFileName("a/b"), "a/b");  // '/' is no delimiter here
}

TEST(Win32Fs, NamesReachTheWideApisAsUnicode) {
  TempDir dir;
  // The file is named with code page 932 bytes and then listed through FindFirstFileW, so the name
  // on disk must be its Unicode form, not the bytes widened one by one.
  ASSERT_TRUE(WriteWholeFile(dir / "\x83\x5C\x95\x5C", "x"));
  const std::wstring pattern = dir.native().wstring() + L"\\*";
  WIN32_FIND_DATAW fd;
  HANDLE find = FindFirstFileW(pattern.c_str(), &fd);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  std::wstring found;
  do {
    // Entries starting with '.' are the folder's own "." and "..", and the fresh temp folder holds
    // only the one file written above.
    if (fd.cFileName[0] != L'.') found = fd.cFileName;
  } while (FindNextFileW(find, &fd));
  FindClose(find);
  EXPECT_EQ(found, L"ソ表");
}

// The spellings Windows adds: letter case, '/' for '\', and another drive naming the
// same folder.
TEST(Win32Fs, SameFileUnderWindowsSpellings) {
  TempDir dir;
  ASSERT_TRUE(WriteWholeFile(dir / "Plugin.ini", "x"));
  std::string slashes = dir / "Plugin.ini";
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  EXPECT_TRUE(SameFile(AnsiUpperCase(dir.path()), AnsiLowerCase(dir.path())));
  EXPECT_TRUE(SameFile(AnsiLowerCase(dir / "Plugin.ini"), dir / "Plugin.ini"));
  EXPECT_TRUE(SameFile(slashes, dir / "Plugin.ini"));
  // The .bak file was never written, so a name that merely extends the real one must not match.
  EXPECT_FALSE(SameFile(dir / "plugin.ini.bak", dir / "Plugin.ini"));

  // An empty spelling means no second drive reaches this folder, and the rest is skipped rather
  // than failed.
  const std::string z = UnixRootDriveSpelling(dir.native());
  if (z.empty()) GTEST_SKIP() << "not under Wine: no Z: drive for the unix root";
  // This makes sure the next checks really compare two different spellings.
  EXPECT_NE(AnsiUpperCase(z), AnsiUpperCase(dir.path()));
  EXPECT_TRUE(SameFile(z, dir.path()));
  EXPECT_TRUE(SameFile(IncludeTrailingPathDelimiter(z) + "plugin.INI", dir / "Plugin.ini"));
}

class Registry : public testing::Test {
 protected:
  static constexpr const wchar_t* kKey = L"Software\\QorvTest";
  void SetUp() override {
    // Only KEY_SET_VALUE access is asked for, since the test reads back through
    // ReadRegistryString; a failed ASSERT here stops the test.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key_,
                              nullptr),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    RegCloseKey(key_);
    // The handle is closed before the tree is deleted, and TearDown runs even after failed
    // expectations, so no test value is left behind.
    RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
  }
  void Set(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
    ASSERT_EQ(RegSetValueExW(key_, name, 0, type, static_cast<const BYTE*>(data), bytes),
              ERROR_SUCCESS);
  }
  void SetText(const wchar_t* name, DWORD type, std::wstring_view text) {
    // The size counts the terminating NUL, so L"abc" is stored as 8 bytes.
    Set(name, type, text.data(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  HKEY key_ = nullptr;
};

TEST_F(Registry, ReadsStringsAsCodePage932) {
  SetText(L"フォルダ", REG_SZ, L"C:\\表\\ソ①");
  SetText(L"Expand", REG_EXPAND_SZ, L"%TEMP%\\x");
  // Six bytes with no terminator, so the reader must stop at the stored length.
  Set(L"Unterminated", REG_SZ, L"abc", 3 * sizeof(wchar_t));
  const DWORD number = 7;
  Set(L"Number", REG_DWORD, &number, sizeof number);

  const std::string key = "Software\\QorvTest";
  const auto read = [&](const std::string& name) {
    return ReadRegistryString(RegistryRoot::CurrentUser, key, name);
  };
  EXPECT_EQ(read("\x83\x74\x83\x48\x83\x8B\x83\x5F"), "C:\\\x95\x5C\\\x83\x5C\x87\x40");
  EXPECT_EQ(read("expand"), "%TEMP%\\x");  // unexpanded, name without regard to case
  EXPECT_EQ(read("Unterminated"), "abc");
  // A REG_DWORD value is no string, and it reads as absent just like a missing value or key.
  EXPECT_EQ(read("Number"), std::nullopt);
  EXPECT_EQ(read("Missing"), std::nullopt);
  EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, key + "\\Missing", "x"), std::nullopt);
}

}  // namespace
