// The sharing of the mapped stream's file, which only Windows enforces.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "crclist/fmmstream.h"
#include "support/tempdir.h"

using namespace crclist;

namespace {

using Stream = TFileMappingMemoryStream;

// A second program that only wants to read, and lets others do anything.
bool SecondReaderOpens(const std::filesystem::path& path) {
  HANDLE h = CreateFileW(path.wstring().c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

TEST(FileMappingMemoryStreamWin32, SharingFollowsTheModeUntilClose) {
  struct Case {
    uint16_t mode;
    bool shared;
  };
  const Case cases[] = {
      {Stream::kOpenRead, false},
      {Stream::kOpenWrite, false},
      {Stream::kOpenReadWrite, false},
      {Stream::kCreate, false},
      {0x20, true},   // others may read
      {0x30, false},  // others may only write
      {0x40, true},   // others may do anything
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TempDir dir;
    ASSERT_TRUE(std::ofstream(dir.native() / "a.bin", std::ios::binary) << "abc" << std::flush);
    Stream s(dir / "a.bin", c.mode);
    EXPECT_EQ(SecondReaderOpens(dir.native() / "a.bin"), c.shared);
    // Close lets others at the file while the view stays.
    s.Close();
    EXPECT_TRUE(SecondReaderOpens(dir.native() / "a.bin"));
  }
}

// How the PAR reader lets its file be filed away while it still reads it.
TEST(FileMappingMemoryStreamWin32, CloseLetsTheFileMoveWhileTheViewStays) {
  TempDir dir;
  ASSERT_TRUE(std::ofstream(dir.native() / "a.par", std::ios::binary) << "PAR" << std::flush);
  const std::wstring from = (dir.native() / "a.par").wstring();
  const std::wstring to = (dir.native() / "b.par").wstring();
  Stream s(dir / "a.par", Stream::kOpenRead);
  EXPECT_FALSE(MoveFileW(from.c_str(), to.c_str()));
  s.Close();
  EXPECT_TRUE(MoveFileW(from.c_str(), to.c_str()));
  EXPECT_EQ(std::string(static_cast<const char*>(s.Memory()), s.Size()), "PAR");
}

}  // namespace
