/*
 * Checks LoadVersionInfo, which fills TVersionInfo's Text slots in code page 932 from a file's
 * version block: the test program's own block must read back, and a plain file must fail without
 * touching earlier text.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/fs.h"
#include "platform/text.h"
#include "plugin_common/plugincommon.h"
#include "support/tempdir.h"

using namespace plugin_common;

namespace {

TEST(VersionInfo, ReadsOwnVersionBlock) {
  wchar_t path[MAX_PATH];
  // A null module handle names the running test program; n counts wide characters, so the path is
  // cut to exactly those before conversion.
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  ASSERT_GT(n, 0u);
  TVersionInfo info;
  ASSERT_TRUE(LoadVersionInfo(platform::Utf16ToCp932(std::u16string(path, path + n)), info));
  EXPECT_EQ(info.Text[TVersionInfo::Version], "1.4.0 Build 31 ");
  // Expected texts are converted from UTF-8, so the comparison is byte for byte in code page 932.
  EXPECT_EQ(info.Text[TVersionInfo::ProductName], platform::Utf8ToCp932(u8"テスト製品"));
  EXPECT_EQ(info.Text[TVersionInfo::FileDescription], platform::Utf8ToCp932(u8"説明"));
  EXPECT_EQ(info.Text[TVersionInfo::LegalCopyright],
            "Copyright (C) 2026 Qorv companion suite developers");
  EXPECT_EQ(info.Text[TVersionInfo::Comments], platform::Utf8ToCp932(u8"コメント"));
}

// A file that exists but carries no version block is no success: the texts stay as they
// were.
TEST(VersionInfo, FileWithoutVersionBlockIsAFailure) {
  TempDir dir;
  ASSERT_TRUE(platform::WriteWholeFile(dir / "plain.dll", "not a program"));
  TVersionInfo info;
  info.Text[TVersionInfo::ProductName] = "kept";
  EXPECT_FALSE(LoadVersionInfo(dir / "plain.dll", info));
  EXPECT_EQ(info.Text[TVersionInfo::ProductName], "kept");
}

}  // namespace
