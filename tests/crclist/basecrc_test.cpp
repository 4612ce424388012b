/*
 * Tests the CRC list types: TFileInfo built empty or from a file on disk, TCRCBase as a list that
 * holds its own copies of entries and finds them by name or CRC, and TCRCFileLoader, which picks a
 * list reader from the file's extension. Entries are made in memory through Entry, and files live
 * in a fresh TempDir for each test. The base list reads and writes nothing itself; its
 * LoadFromFile and SaveToFile only record the name, so the loader tests use real files for the
 * SFV, CSV and CRC readers.
 */
#include "crclist/basecrc.h"

#include <gtest/gtest.h>

#include "crclist/crc32.h"
#include "crclist/errors.h"
#include "crclist/loader.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"
#include "support/tempdir.h"

using namespace crclist;

namespace {

// Builds an entry without touching disk; Size defaults to -1, the same value a default TFileInfo
// holds.
TFileInfo Entry(const std::string& name, uint32_t crc, int32_t size = -1) {
  TFileInfo info;
  info.FileName = name;
  info.CRC = crc;
  info.Size = size;
  return info;
}

TEST(FileInfo, DefaultsAndFromDisk) {
  const TFileInfo none;
  EXPECT_EQ(none.FileName, "");
  EXPECT_EQ(none.Size, -1);
  EXPECT_EQ(none.CRC, 0u);
  EXPECT_EQ(none.SubDir, std::string(".") + platform::PathDelim);

  TempDir dir;
  // A CP932 name with non-ASCII characters and a blank, so reading from disk must handle such a
  // name.
  const std::string name = platform::Utf8ToCp932(u8"表ソ 1.bin");
  ASSERT_TRUE(platform::WriteWholeFile(dir / name, "123456789"));
  const TFileInfo file(dir / name);
  EXPECT_EQ(file.FileName, name);
  EXPECT_EQ(file.Size, 9);
  // The nine bytes "123456789" give the same CRC that crc32_test expects for that string.
  EXPECT_EQ(file.CRC, 0xCBF43926u);
  // A file read from disk gets an empty SubDir, unlike the default "." plus delimiter.
  EXPECT_EQ(file.SubDir, "");
  EXPECT_EQ(file.Extra, "");

  ASSERT_TRUE(platform::WriteWholeFile(dir / "empty", ""));
  EXPECT_EQ(TFileInfo(dir / "empty").CRC, 0u);

  // Larger than one read piece: the CRC still covers every byte.
  std::string big(platform::kReadChunkSize * 2 + 3, 'x');
  ASSERT_TRUE(platform::WriteWholeFile(dir / "big", big));
  EXPECT_EQ(TFileInfo(dir / "big").CRC, CalcCRC32(big.data(), big.size()));
}

TEST(FileInfo, UnreadableFileThrowsOpenErrorNamingIt) {
  TempDir dir;
  const std::string missing = dir / "missing.bin";
  try {
    TFileInfo info(missing);
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    // The error's message is exactly the path that failed to open.
    EXPECT_EQ(std::string(e.what()), missing);
  }
  EXPECT_THROW(TFileInfo{dir.path()}, EFOpenError);  // a folder
}

TEST(CRCBase, StoresCopiesAndFindsByNameAndCRC) {
  TCRCBase list;
  TFileInfo info = Entry("movie.RAR", 0xFFFFFFFF, 100);
  // Add keeps a copy of what the pointer shows and accepts the same entry twice; a null pointer is
  // refused with false.
  EXPECT_TRUE(list.Add(&info));
  EXPECT_TRUE(list.Add(&info));  // twice: two entries
  info.FileName = "changed";     // the list kept its own copy
  EXPECT_FALSE(list.Add(nullptr));
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetItem(0)->FileName, "movie.RAR");
  EXPECT_NE(list.GetItem(0), list.GetItem(1));
  EXPECT_EQ(list.GetItem(1)->CRC, 0xFFFFFFFFu);  // the top bit survives the signed tag
  EXPECT_EQ(list.IndexOfCRC(0xFFFFFFFF), 0);
  EXPECT_EQ(list.IndexOfCRC(1), -1);
  // IndexOf matches names regardless of case, while IndexOfCRC needs the exact value and gives -1
  // when none matches.
  EXPECT_EQ(list.IndexOf("MOVIE.rar"), 0);

  // Deleting by a name in other case removes one of the two duplicates, leaving a count of 1.
  EXPECT_TRUE(list.Delete("movie.rar"));
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_FALSE(list.Delete("other.rar"));
  // After the delete, index 1 is out of range; so is -1, and both throw.
  EXPECT_THROW(list.Item(1), EListError);
  EXPECT_THROW(list.GetItem(-1), EListError);
  EXPECT_THROW(list.GetTypeName(), ENotImplemented);

  EXPECT_TRUE(list.LoadFromFile("x.sfv"));  // the base only empties and remembers
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetFileName(), "x.sfv");
  EXPECT_TRUE(list.SaveToFile("y.sfv"));
  EXPECT_EQ(list.GetFileName(), "y.sfv");
}

TEST(CRCBase, AssignAppendsCopiesWithTheirTags) {
  TCRCBase source, target;
  for (const TFileInfo& e : {Entry("a", 1), Entry("b", 2)}) source.Add(&e);
  source.SaveToFile("source.csv");
  const TFileInfo mine = Entry("mine", 9);
  target.Add(&mine);
  // Assign appends after "mine" and takes the source's file name, so the target ends with three
  // entries named "source.csv".
  target.Assign(source);
  ASSERT_EQ(target.GetCount(), 3);
  EXPECT_EQ(target.GetItem(0)->FileName, "mine");
  EXPECT_EQ(target.GetItem(2)->FileName, "b");
  // "b" is third, after "mine" and "a", so its CRC is found at index 2.
  EXPECT_EQ(target.IndexOfCRC(2), 2);
  EXPECT_EQ(target.GetFileName(), "source.csv");
  source.Clear();  // the copies are the target's own
  EXPECT_EQ(target.GetItem(1)->FileName, "a");
}

TEST(CRCBase, RemoveSeparators) {
  // Both commas and periods are dropped; a string of only separators becomes empty.
  EXPECT_EQ(TCRCBase::RemoveSeparators("1,234.567"), "1234567");
  EXPECT_EQ(TCRCBase::RemoveSeparators(",.,"), "");
}

TEST(CRCFileLoader, ChoosesTheReaderByExtension) {
  TempDir dir;
  ASSERT_TRUE(platform::WriteWholeFile(dir / "list.SFV", "a.rar 0000ffff\r\n"));
  TCRCFileLoader loader;
  EXPECT_EQ(loader.GetState(), 0);
  ASSERT_TRUE(loader.Load(dir / "list.SFV"));
  EXPECT_EQ(loader.GetList()->GetTypeName(), "SFV File");
  EXPECT_EQ(loader.GetList()->GetCount(), 1);

  // A missing file with a known extension still loads, as an empty list of that type.
  EXPECT_TRUE(loader.Load(dir / "missing.csv"));  // missing: an empty list
  EXPECT_EQ(loader.GetList()->GetTypeName(), "CSV File");
  EXPECT_EQ(loader.GetList()->GetCount(), 0);
  EXPECT_TRUE(loader.Load(dir / "missing.Crc"));
  EXPECT_EQ(loader.GetList()->GetTypeName(), "CRC File");

  // An unknown extension, none at all, ".sfv" not at the end, and ".sfv" only in a folder name all
  // fail and leave no list.
  for (const char* name : {"list.txt", "list", "list.sfv.bak", "dir.sfv/list"}) {
    EXPECT_FALSE(loader.Load(dir / name)) << name;
    EXPECT_EQ(loader.GetList(), nullptr);
  }
  EXPECT_FALSE(loader.Load(dir.path()));  // a folder named like nothing
  ASSERT_TRUE(platform::CreateDir(dir / "folder.sfv"));
  // The extension matches and the path exists, but a folder cannot be read, so Load fails.
  EXPECT_FALSE(loader.Load(dir / "folder.sfv"));  // exists but cannot be read
  EXPECT_EQ(loader.GetList(), nullptr);
  EXPECT_EQ(TCRCFileLoader::GetFilter(),
            "Supported All Files|*.sfv;*.csv;*.crc|SFV File|*.sfv|CSV File|*.csv|CRC "
            "File|*.crc|All File|*.*");
}

}  // namespace
