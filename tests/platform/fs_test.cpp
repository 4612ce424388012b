/*
 * Exercises the platform file functions with names in code page 932. Results are checked against
 * std::filesystem using UTF-16 spellings, so a conversion error cannot hide behind a matching
 * inverse. Sorted and Names turn directory listings into sorted name lists, which makes
 * comparisons independent of listing order. SameFile, MappedFile and the Shell helpers are covered
 * the same way.
 */
#include "platform/fs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/mappedfile.h"
#include "platform/path.h"
#include "platform/shell.h"
#include "support/tempdir.h"

using namespace platform;

namespace {

// ソ表① and 表ソ, in code page 932 and as the OS spells them; the literals in UTF-16
// keep the check of the names on disk independent of the conversions under test.
const std::string kName = "\x83\x5C\x95\x5C\x87\x40.txt";
const std::u16string kNativeName = u"ソ表①.txt";
const std::string kFolder = "\x95\x5C\x83\x5C";
const std::u16string kNativeFolder = u"表ソ";

using Strings = std::vector<std::string>;

// Takes the list by value and returns the sorted copy.
Strings Sorted(Strings names) {
  std::sort(names.begin(), names.end());
  return names;
}

Strings Names(const std::vector<DirEntry>& entries) {
  Strings names;
  for (const DirEntry& e : entries) names.push_back(e.Name);
  return Sorted(names);
}

TEST(Fs, FilesWithJapaneseNames) {
  TempDir dir;
  const std::string file = dir / kName;
  ASSERT_TRUE(WriteWholeFile(file, "hello"));
  EXPECT_TRUE(std::filesystem::exists(dir.native() / kNativeName));
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(DirectoryExists(file));
  EXPECT_EQ(GetFileSize(file), 5);
  EXPECT_EQ(ReadWholeFile(file), "hello");

  ASSERT_TRUE(CreateDir(dir / kFolder));
  EXPECT_TRUE(std::filesystem::is_directory(dir.native() / kNativeFolder));
  EXPECT_TRUE(DirectoryExists(dir / kFolder));
  EXPECT_FALSE(FileExists(dir / kFolder));
  // A folder reports size -1 from GetFileSize, but size 0 in a directory listing.
  EXPECT_EQ(GetFileSize(dir / kFolder), -1);

  const auto entries = ListDirectory(dir.path());
  ASSERT_TRUE(entries);
  ASSERT_EQ(Names(*entries), Sorted({kName, kFolder}));
  for (const DirEntry& e : *entries) {
    EXPECT_EQ(e.IsDirectory, e.Name == kFolder);
    EXPECT_EQ(e.Size, e.Name == kFolder ? 0 : 5);
  }

  // Renaming refuses to replace; a file moves into the Japanese folder.
  const std::string other = dir / "other";
  ASSERT_TRUE(WriteWholeFile(other, "x"));
  // The target exists, so the rename fails and leaves the target's content untouched.
  EXPECT_FALSE(RenameFile(other, file));
  EXPECT_EQ(ReadWholeFile(file), "hello");
  const std::string moved = IncludeTrailingPathDelimiter(dir / kFolder) + kName;
  ASSERT_TRUE(RenameFile(file, moved));
  EXPECT_FALSE(FileExists(file));
  EXPECT_EQ(ReadWholeFile(moved), "hello");

  // The file must be deleted before RemoveDir can succeed; a second DeleteFile of the same file
  // reports false.
  EXPECT_FALSE(RemoveDir(dir / kFolder));   // not empty
  EXPECT_FALSE(DeleteFile(dir / kFolder));  // a folder is no file
  EXPECT_TRUE(DeleteFile(moved));
  EXPECT_FALSE(DeleteFile(moved));
  EXPECT_TRUE(RemoveDir(dir / kFolder));
  EXPECT_EQ(Names(*ListDirectory(dir.path())), Strings{"other"});
}

TEST(Fs, MissingThings) {
  TempDir dir;
  const std::string missing = dir / kName;
  EXPECT_FALSE(FileExists(missing));
  EXPECT_FALSE(DirectoryExists(missing));
  EXPECT_EQ(GetFileSize(missing), -1);
  EXPECT_FALSE(ReadWholeFile(missing));
  EXPECT_FALSE(ReadWholeFile(dir.path()));  // a folder
  EXPECT_FALSE(ListDirectory(missing));
  EXPECT_FALSE(RenameFile(missing, dir / "x"));
  // CreateDir makes one level only, so the missing parent "a" makes it fail.
  EXPECT_FALSE(CreateDir(dir / "a" + PathDelim + "b"));  // one level only
  ASSERT_TRUE(ListDirectory(dir.path()));
  EXPECT_TRUE(ListDirectory(dir.path())->empty());
}

TEST(Fs, ForceDirectoriesMakesEveryLevel) {
  TempDir dir;
  // The name kName serves as a folder here, and the trailing delimiter is accepted.
  const std::string deep = dir / (kFolder + PathDelim + kName + PathDelim + "x" + PathDelim);
  EXPECT_TRUE(ForceDirectories(deep));
  EXPECT_TRUE(std::filesystem::is_directory(dir.native() / kNativeFolder / kNativeName / "x"));
  EXPECT_TRUE(ForceDirectories(deep));  // already there
  ASSERT_TRUE(WriteWholeFile(dir / "file", ""));
  // A file in the path stops it.
  EXPECT_FALSE(ForceDirectories(dir / "file" + PathDelim + "sub"));
  EXPECT_FALSE(ForceDirectories(""));
}

TEST(Fs, WriteWholeFileReplacesAndLeavesNothingBehind) {
  TempDir dir;
  const std::string file = dir / kName;
  // The explicit length 10 keeps the embedded NUL, so content is written and read as binary.
  ASSERT_TRUE(WriteWholeFile(file, std::string("first\0line", 10)));
  EXPECT_EQ(ReadWholeFile(file), std::string("first\0line", 10));
  ASSERT_TRUE(WriteWholeFile(file, "2"));
  EXPECT_EQ(ReadWholeFile(file), "2");
  ASSERT_TRUE(WriteWholeFile(file, ""));
  EXPECT_EQ(GetFileSize(file), 0);
  // Only kName is listed, so the replacing writes left no temporary file behind.
  EXPECT_EQ(Names(*ListDirectory(dir.path())), Strings{kName});
  // A folder cannot be replaced by a file; the failed write leaves no temporary.
  ASSERT_TRUE(CreateDir(dir / "sub"));
  EXPECT_FALSE(WriteWholeFile(dir / "sub", "x"));
  EXPECT_TRUE(DirectoryExists(dir / "sub"));
  EXPECT_EQ(Names(*ListDirectory(dir.path())), Sorted({kName, "sub"}));
  // The parent folder "none" does not exist, so the write fails.
  EXPECT_FALSE(WriteWholeFile(dir / ("none" + std::string(1, PathDelim) + "f"), "x"));
}

// One file or folder under the spellings a settings folder arrives in; each spelling is
// also checked against itself and against a neighbour that is not the same.
TEST(Fs, SameFileWhateverTheSpelling) {
  TempDir dir;
  const std::string d = dir.path(), sep(1, PathDelim);
  const std::string sub = dir / kFolder, file = dir / kName;
  ASSERT_TRUE(CreateDir(sub));
  ASSERT_TRUE(WriteWholeFile(file, "x"));
  ASSERT_TRUE(WriteWholeFile(dir / "other", "x"));
  const struct {
    std::string a, b;
    bool same;
  } cases[] = {
      {file, file, true},
      {d, d + sep, true},
      {d + sep + "." + sep, d, true},
      {d + sep + "." + sep + kName, file, true},
      {sub + sep + ".." + sep + kName, file, true},
      {sub + sep + ".." + sep + ".." + sep + ExtractFileName(d) + sep, d, true},
      {file, dir / "other", false},  // same content, another file
      {d, sub, false},
      {dir / "missing", dir / "missing", false},  // both must exist
      {file, dir / "missing", false},
      {"", "", false},
  };
  // Each pair is checked in both orders. Missing paths never match, not even themselves.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " | " + c.b);
    EXPECT_EQ(SameFile(c.a, c.b), c.same);
    EXPECT_EQ(SameFile(c.b, c.a), c.same);
  }
}

// Links give one file a second name that no text rule can see through.
TEST(Fs, SameFileThroughLinks) {
  TempDir dir;
  const std::string sub = dir / kFolder;
  ASSERT_TRUE(CreateDir(sub));
  ASSERT_TRUE(WriteWholeFile(dir / kName, "x"));
  std::error_code ec;
  std::filesystem::create_hard_link(dir.native() / kNativeName, dir.native() / "hard", ec);
  // Some file systems refuse hard links; the check is then skipped rather than failed.
  if (!ec) {
    EXPECT_TRUE(SameFile(dir / kName, dir / "hard"));
  }
  std::filesystem::create_directory_symlink(dir.native() / kNativeFolder, dir.native() / "link",
                                            ec);
  // Folder links may need privileges the process lacks, so the rest of the test is skipped.
  if (ec) GTEST_SKIP() << "no folder links here: " << ec.message();
  ASSERT_TRUE(WriteWholeFile(sub + PathDelim + "f", "x"));
  EXPECT_TRUE(SameFile(dir / "link", sub));
  EXPECT_TRUE(SameFile(dir / ("link" + std::string(1, PathDelim) + "f"), sub + PathDelim + "f"));
  // The link resolves to sub, not to the folder that holds it.
  EXPECT_FALSE(SameFile(dir / "link", dir.path()));
}

TEST(MappedFile, MapsSmallAndEmptyFiles) {
  TempDir dir;
  ASSERT_TRUE(WriteWholeFile(dir / kName, "abc\xFF"));
  ASSERT_TRUE(WriteWholeFile(dir / "empty", ""));

  MappedFile small;
  ASSERT_TRUE(small.Open(dir / kName));
  EXPECT_TRUE(small.is_open());
  ASSERT_EQ(small.size(), 4u);
  // The trailing 0xFF byte comes back intact.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(small.data()), small.size()), "abc\xFF");

  MappedFile moved(std::move(small));
  EXPECT_FALSE(small.is_open());
  EXPECT_EQ(small.data(), nullptr);
  // Comparing with 0xFF passes only if data() yields unsigned bytes.
  EXPECT_EQ(moved.data()[3], 0xFF);

  MappedFile empty;
  ASSERT_TRUE(empty.Open(dir / "empty"));
  EXPECT_TRUE(empty.is_open());
  EXPECT_EQ(empty.size(), 0u);
  // An empty file counts as open but has no mapping to point at.
  EXPECT_EQ(empty.data(), nullptr);

  moved = std::move(empty);  // releases the first mapping
  EXPECT_EQ(moved.size(), 0u);
  moved.Close();
  EXPECT_FALSE(moved.is_open());

  MappedFile bad;
  EXPECT_FALSE(bad.Open(dir / "missing"));
  // A folder cannot be mapped.
  EXPECT_FALSE(bad.Open(dir.path()));
  EXPECT_FALSE(bad.is_open());
}

TEST(Shell, MovesReplacingAndDeletes) {
  TempDir dir;
  const std::string from = dir / kName;
  const std::string to = dir / (kFolder + ".txt");
  ASSERT_TRUE(WriteWholeFile(from, "new"));
  ASSERT_TRUE(WriteWholeFile(to, "old"));
  // ShellMoveFile replaces an existing target, unlike RenameFile.
  ASSERT_TRUE(ShellMoveFile(from, to));
  EXPECT_FALSE(FileExists(from));
  EXPECT_EQ(ReadWholeFile(to), "new");
  // The source is gone after the move, so a second move fails.
  EXPECT_FALSE(ShellMoveFile(from, to));
  EXPECT_TRUE(ShellDeleteFile(to));
  EXPECT_FALSE(FileExists(to));
  EXPECT_FALSE(ShellDeleteFile(to));
  // Nothing is started for a file that is not there.
  EXPECT_FALSE(ShellOpenFile(dir / "missing.txt"));
}

}  // namespace
