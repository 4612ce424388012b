/*
 * Tests TFileMappingMemoryStream, a memory stream whose bytes are a mapped view of a file, through
 * each open mode, file creation, Close, resizing, seeking and its errors. Fixtures are written and
 * read back with fstream and std::filesystem so that the stream is never checked against itself.
 * The tests expect the following: Close releases the file but keeps the view readable; only a
 * stream made with kCreate keeps its file name, so only it can reopen the file after Close;
 * Capacity always equals Size; and a shrink is not carried through to the file on disk. A failure
 * to open or create throws an exception whose message is the file name.
 */
#include "crclist/fmmstream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/path.h"
#include "platform/text.h"
#include "support/tempdir.h"

using namespace crclist;

namespace {

using Stream = TFileMappingMemoryStream;
namespace fs = std::filesystem;

// Ten bytes with a zero and a high byte, so that no text handling can pass for mapping.
const std::string kTen(
    "01234\0\xFF"
    "789",
    10);

// Fixtures are written and checked through std::filesystem, not through the stream.
void WriteNative(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  // The state is checked after close, so an error that shows up only when data is flushed also
  // fails the test.
  ASSERT_TRUE(out) << path;
}

std::string ReadNative(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Bytes(const TCustomMemoryStream& s) {
  // A stream that maps nothing has null Memory, which shows here as an empty string.
  return s.Memory() ? std::string(static_cast<const char*>(s.Memory()), s.Size()) : "";
}

TEST(FileMappingMemoryStream, ReadModeMapsTheWholeFile) {
  TempDir dir;
  WriteNative(dir.native() / "ten.bin", kTen);
  Stream s(dir / "ten.bin", Stream::kOpenRead);
  EXPECT_EQ(s.Size(), 10u);
  EXPECT_EQ(s.Capacity(), 10u);
  EXPECT_EQ(s.Position(), 0);
  EXPECT_EQ(Bytes(s), kTen);
  // A file that was opened rather than created keeps no name.
  EXPECT_EQ(s.GetStreamFileName(), "");
}

TEST(FileMappingMemoryStream, MemoryStaysReadableAfterClose) {
  TempDir dir;
  WriteNative(dir.native() / "ten.bin", kTen);
  Stream s(dir / "ten.bin", Stream::kOpenRead);
  // After Close the view remains, and reads are still served from it.
  s.Close();
  EXPECT_EQ(Bytes(s), kTen);
  char buffer[4];
  EXPECT_EQ(s.Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), kTen.substr(0, 4));

  // Only a stream that created its file knows its name: this one cannot remap, and is
  // left empty rather than with a dangling view.
  try {
    // With no name kept, the file cannot be reopened: the error carries an empty message and the
    // stream is left empty.
    s.SetSize(4);
    ADD_FAILURE() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_STREQ(e.what(), "");
  }
  EXPECT_EQ(s.Memory(), nullptr);
  EXPECT_EQ(s.Size(), 0u);
  EXPECT_EQ(s.Capacity(), 0u);
  EXPECT_EQ(s.Read(buffer, 4), 0u);
}

TEST(FileMappingMemoryStream, FailuresToOpenNameTheFile) {
  TempDir dir;
  WriteNative(dir.native() / "ten.bin", kTen);
  fs::create_directory(dir.native() / "folder");
  struct Case {
    std::string name;
    uint16_t mode;
  };
  const Case cases[] = {
      {dir / "missing.bin", Stream::kOpenRead},
      {dir / "missing.bin", Stream::kOpenWrite},
      {dir / "missing.bin", Stream::kOpenReadWrite},
      {dir / "folder", Stream::kOpenRead},
      {dir / "ten.bin", 3},  // access bits naming no access
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " mode " + std::to_string(c.mode));
    try {
      // Each case must throw EFOpenError before any stream exists, including the write modes on a
      // missing file.
      Stream s(c.name, c.mode);
      ADD_FAILURE() << "opened";
    } catch (const EFOpenError& e) {
      EXPECT_EQ(e.what(), c.name);
    }
  }
  // The parent folder "missing" does not exist, so even kCreate cannot make the file.
  const std::string nowhere = platform::IncludeTrailingPathDelimiter(dir / "missing") + "new.bin";
  try {
    Stream s(nowhere, Stream::kCreate);
    ADD_FAILURE() << "created";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.what(), nowhere);
  }
  // None of the failed opens, including kOpenWrite and kOpenReadWrite, left a "missing.bin"
  // behind.
  EXPECT_FALSE(fs::exists(dir.native() / "missing.bin"));
}

TEST(FileMappingMemoryStream, EmptyFileAndNoFileMapNothing) {
  TempDir dir;
  WriteNative(dir.native() / "empty.bin", "");
  Stream empty(dir / "empty.bin", Stream::kOpenRead);
  // An empty name opens nothing and throws nothing.
  Stream none("", Stream::kOpenRead);
  for (Stream* s : {&empty, &none}) {
    EXPECT_EQ(s->Size(), 0u);
    EXPECT_EQ(s->Capacity(), 0u);
    // A zero-length file is not mapped, so Memory stays null.
    EXPECT_EQ(s->Memory(), nullptr);
    char c;
    EXPECT_EQ(s->Read(&c, 1), 0u);
  }
}

TEST(FileMappingMemoryStream, CreateTruncatesAndWritesIntoTheFile) {
  TempDir dir;
  WriteNative(dir.native() / "new.bin", "an older and longer content");
  const std::string name = dir / "new.bin";
  {
    Stream s(name, Stream::kCreate);
    // A created stream reports kOpenReadWrite and starts at size 0, even though the file held
    // older content.
    EXPECT_EQ(s.GetMode(), Stream::kOpenReadWrite);
    EXPECT_EQ(s.GetStreamFileName(), name);
    EXPECT_EQ(s.Size(), 0u);
    EXPECT_EQ(s.Write("hello", 5), 5u);
    // Growing after Close reopens the created file by its name.
    s.Close();
    EXPECT_EQ(s.Write(" world", 6), 6u);
    // Growing after Close reopens the file by its name; 5 + 6 bytes give a capacity of exactly 11.
    EXPECT_EQ(s.Capacity(), 11u);
    EXPECT_EQ(Bytes(s), "hello world");
  }
  // The older, longer content is gone from disk, so creating the stream truncated the file.
  EXPECT_EQ(ReadNative(dir.native() / "new.bin"), "hello world");
}

TEST(FileMappingMemoryStream, WriteModesGrowTheFileAndNeverShrinkIt) {
  for (uint16_t mode : {Stream::kOpenWrite, Stream::kOpenReadWrite}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    WriteNative(dir.native() / "grow.bin", "abcd");
    {
      Stream s(dir / "grow.bin", mode);
      s.SetSize(8);
      // Growing fills the new bytes with zeros and extends the file on disk to 8 bytes.
      EXPECT_EQ(Bytes(s), std::string("abcd\0\0\0\0", 8));
      EXPECT_EQ(fs::file_size(dir.native() / "grow.bin"), 8u);
      EXPECT_EQ(s.Seek(0, TSeekOrigin::soEnd), 8);
      EXPECT_EQ(s.Write("XY", 2), 2u);
      EXPECT_EQ(s.Size(), 10u);
      EXPECT_EQ(s.Capacity(), 10u);  // a mapping is never rounded up
      s.Seek(1, TSeekOrigin::soBeginning);
      EXPECT_EQ(s.Write("B", 1), 1u);
      // No write starts before the file or ends past 4 GiB.
      for (int64_t at : {int64_t{-1}, int64_t{0xFFFFFFFF} - 1, INT64_MAX}) {
        // -1 lies before the file; 0xFFFFFFFE plus two bytes would end at 2^32, one past what a
        // 32-bit size holds; INT64_MAX would overflow.
        s.Seek(at, TSeekOrigin::soBeginning);
        EXPECT_EQ(s.Write("xy", 2), 0u) << at;
      }
      EXPECT_EQ(s.Size(), 10u);
      s.Seek(0, TSeekOrigin::soEnd);
      // Shrinking to 3 pulls the position back from 10 to 3 and leaves "aBc" in view.
      s.SetSize(3);
      EXPECT_EQ(s.Position(), 3);
      EXPECT_EQ(Bytes(s), "aBc");
    }
    // The file on disk still holds all 10 bytes after the shrink, with "B" at offset 1 and "XY" at
    // offset 8.
    EXPECT_EQ(ReadNative(dir.native() / "grow.bin"), std::string("aBcd\0\0\0\0XY", 10));
  }
}

TEST(FileMappingMemoryStream, SeekAndReadAroundTheEnd) {
  TempDir dir;
  WriteNative(dir.native() / "ten.bin", kTen);
  Stream s(dir / "ten.bin", Stream::kOpenRead);
  struct Case {
    int64_t offset;
    TSeekOrigin origin;
    int64_t position;
    std::string read;  // by a read of 4 bytes from there
  };
  // Each case starts at position 3.
  const Case cases[] = {
      {-3, TSeekOrigin::soEnd, 7, "789"},
      {0, TSeekOrigin::soEnd, 10, ""},
      {5, TSeekOrigin::soEnd, 15, ""},
      {-1, TSeekOrigin::soBeginning, -1, ""},
      {2, TSeekOrigin::soCurrent, 5, kTen.substr(5, 4)},
      {-4, TSeekOrigin::soCurrent, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    s.Seek(3, TSeekOrigin::soBeginning);
    // Seeking past either end is allowed: offset 5 from the end gives position 15, and offset -4
    // from position 3 gives -1; a read there returns nothing and the position stays put.
    EXPECT_EQ(s.Seek(c.offset, c.origin), c.position);
    char buffer[4] = {};
    const uint32_t n = s.Read(buffer, 4);
    EXPECT_EQ(std::string(buffer, n), c.read);
    EXPECT_EQ(s.Position(), c.position + int64_t(n));
  }
}

TEST(FileMappingMemoryStream, ReadModeCannotGrowAndKeepsItsBytes) {
  TempDir dir;
  WriteNative(dir.native() / "ten.bin", kTen);
  Stream s(dir / "ten.bin", Stream::kOpenRead);
  try {
    // A read-only mapping cannot grow, and the failed attempt leaves its size and bytes as they
    // were.
    s.SetSize(20);
    ADD_FAILURE() << "grew";
  } catch (const EFMCreateError& e) {
    EXPECT_STREQ(e.what(), "Could not resize file-mapping object");
  }
  EXPECT_EQ(s.Size(), 10u);
  EXPECT_EQ(s.Capacity(), 10u);
  EXPECT_EQ(Bytes(s), kTen);
  // A read-only view takes no bytes.
  EXPECT_EQ(s.Write("x", 1), 0u);
  EXPECT_EQ(Bytes(s), kTen);
  EXPECT_EQ(fs::file_size(dir.native() / "ten.bin"), 10u);
}

TEST(FileMappingMemoryStream, JapaneseNamesWithBackslashTrailBytes) {
  // ソ and 表 end in 0x5C; a conversion that took it for a delimiter would miss the file.
  TempDir dir;
  // The folder is made from a wide name, while the stream is given the same names as CP932 bytes.
  fs::create_directory(dir.native() / u"ソ");
  const std::string name =
      platform::IncludeTrailingPathDelimiter(dir / platform::Utf8ToCp932(u8"ソ")) +
      platform::Utf8ToCp932(u8"表.bin");
  {
    Stream s(name, Stream::kCreate);
    s.Write("kanji", 5);
  }
  // Reading back through the wide path proves that the CP932 name reached the right file.
  EXPECT_EQ(ReadNative(dir.native() / u"ソ" / u"表.bin"), "kanji");
  Stream s(name, Stream::kOpenRead);
  EXPECT_EQ(Bytes(s), "kanji");
}

TEST(FileMappingMemoryStream, FilesOf4GiBOrMoreAreTooLargeToMap) {
  // The low 32 bits would describe another, smaller file (0 bytes for exactly 4 GiB).
  TempDir dir;
  const fs::path path = dir.native() / "huge.bin";
  WriteNative(path, "");
  // At exactly 2^32 bytes the low 32 bits are 0, and at 2^32 + 10 they are 10; both sizes must be
  // refused.
  for (uint64_t size : {uint64_t{1} << 32, (uint64_t{1} << 32) + 10}) {
    SCOPED_TRACE(size);
    std::error_code ec;
    fs::resize_file(path, size, ec);  // sparse where the file system allows
    // File systems that cannot hold such a sparse file skip the test instead of failing it.
    if (ec) GTEST_SKIP() << "no sparse file of " << size << " bytes: " << ec.message();
    EXPECT_THROW(Stream(dir / "huge.bin", Stream::kOpenRead), EFMViewError);
  }
}

}  // namespace
