// The PAR 1.0 and PAR 2.0 readers on real sets made by the par2 tool and on files written
// from the layouts, sound and damaged.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "parfixtures.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "support/tempdir.h"
#include "volsort/par2fmt.h"
#include "volsort/parfmt.h"

using namespace volsort;
using ::testing::ElementsAreArray;

namespace {

using Strings = std::vector<std::string>;

// One entry as text: name|size|hash (the size from both halves).
std::string Show(const TParFileInfo& e) {
  return e.Name + "|" + std::to_string(uint64_t(e.SizeHigh) << 32 | e.SizeLow) + "|" + e.Hash;
}

Strings Sorted(Strings s) {
  std::sort(s.begin(), s.end());
  return s;
}

struct Reading {
  bool opened = false;
  bool signature = false;
  Strings entries;
};

template <class Reader>
Reading Read(const std::string& path) {
  Reader reader;
  Reading r;
  r.opened = reader.Open(path);
  if constexpr (std::is_same_v<Reader, TPAR2>)
    r.signature = reader.IsPAR2();
  else
    r.signature = reader.IsPAR1();
  TParFileInfo e;
  for (int32_t i = 0; reader.GetItem(i, e); ++i) r.entries.push_back(Show(e));
  EXPECT_EQ(int32_t(r.entries.size()), reader.GetCount());
  return r;
}

const std::string kShow1 = "Show 01.avi|1000|403703DD674D09FCDFDE1D8C8BA45F40";
const std::string kShow2 = "Show 02.avi|2000|52D1589019F34EB8DC111A74ABBE21E2";

// The manifest of the real sets: set|name|size|MD5, names in UTF-8.
struct RealFile {
  std::string set, entry;
};
std::vector<RealFile> Manifest() {
  std::vector<RealFile> files;
  std::istringstream lines(platform::ReadWholeFile(ParFixture("real/manifest.txt")).value_or(""));
  for (std::string line; std::getline(lines, line);) {
    const auto bar = line.find('|');
    files.push_back({line.substr(0, bar), line.substr(bar + 1)});
  }
  return files;
}

TEST(Par2Reader, RealIndexFilesAndRecoveryVolumes) {
  const auto manifest = Manifest();
  ASSERT_EQ(manifest.size(), 5u) << "the build writes the fixtures";
  for (const std::string set : {"Show", "Mixed"}) {
    // The tool stores names as it got them (UTF-8 here); the reader takes the bytes as
    // they are, without conversion. Names with blanks, Japanese characters and one whose
    // length is a multiple of 4 ("abcd.bin", no zero byte after it).
    Strings expected;
    for (const auto& f : manifest)
      if (f.set == set) expected.push_back(f.entry);
    const Reading index = Read<TPAR2>(ParFixture("real/" + set + ".par2"));
    EXPECT_TRUE(index.opened && index.signature) << set;
    EXPECT_EQ(Sorted(index.entries), Sorted(expected)) << set;
    // A volume repeats the set's descriptions, each an entry of its own.
    for (const std::string volume : {".vol0+1.par2", ".vol1+1.par2"}) {
      const Reading vol = Read<TPAR2>(ParFixture("real/" + set + volume));
      EXPECT_TRUE(vol.opened && vol.signature) << set << volume;
      EXPECT_GE(vol.entries.size(), expected.size()) << set << volume;
      for (const auto& e : vol.entries) EXPECT_THAT(expected, ::testing::Contains(e));
      for (const auto& e : expected) EXPECT_THAT(vol.entries, ::testing::Contains(e));
    }
    // Neither is a PAR 1.0 file.
    const Reading as_par1 = Read<TPAR>(ParFixture("real/" + set + ".par2"));
    EXPECT_TRUE(as_par1.opened);
    EXPECT_FALSE(as_par1.signature);
    EXPECT_TRUE(as_par1.entries.empty());
  }
}

TEST(Par2Reader, WrittenAndDamagedFiles) {
  struct Case {
    std::string file;
    bool signature;
    Strings entries;
  } cases[] = {
      {"par2-two.par2", true, {kShow1, kShow2}},
      {"par2-name-padded.par2", true, {"a.avi|5|4D96CA6E1A0D6CAE9EDD5622F155E776"}},
      {"par2-name-fills-packet.par2",
       true,
       {kShow1, "abcd.bin|8|131FCB256A5EB2AC25D4E0A561EFCC8A"}},
      {"par2-japanese.par2",
       true,
       {platform::Utf8ToCp932(u8"ソ表 第1話.avi") + "|3000|912FEB83D6F34EA87BF3F2099BE150EA"}},
      {"par2-truncated.par2", true, {kShow1}},
      {"par2-length-zero.par2", true, {kShow1}},
      {"par2-length-32.par2", true, {kShow1}},
      {"par2-length-past-end.par2", true, {}},
      {"par2-length-2p64.par2", true, {kShow1}},
      {"par2-filedesc-short.par2", true, {kShow2}},
      {"par2-foreign-packet.par2", true, {kShow1}},
      {"par2-not-par2.par2", false, {}},
  };
  for (const Case& c : cases) {
    const Reading r = Read<TPAR2>(ParFixture(c.file));
    EXPECT_TRUE(r.opened) << c.file;
    EXPECT_EQ(r.signature, c.signature) << c.file;
    EXPECT_THAT(r.entries, ElementsAreArray(c.entries)) << c.file;
  }
}

TEST(Par1Reader, WrittenAndDamagedFiles) {
  // Entries as name|size; the hashes are the fields' bytes, as the PAR 2.0 cases show.
  struct Case {
    std::string file;
    bool signature;
    Strings entries;
  } cases[] = {
      {"par1-two.par", true, {"Show 01.avi|4886718345", "Show 02.avi|2000"}},
      {"par1-japanese.par", true, {platform::Utf8ToCp932(u8"ソ表 第1話.avi") + "|3000"}},
      {"par1-duplicates.par", true, {"a.avi|1", "a.avi|1"}},
      {"par1-no-files.par", true, {}},
      {"par1-header-only.par", true, {}},
      {"par1-count-far-beyond.par", true, {"Show 01.avi|1000", "Show 02.avi|2000"}},
      {"par1-entry-size-zero.par", true, {"Show 01.avi|1000"}},
      {"par1-entry-size-40.par", true, {"Show 01.avi|1000"}},
      {"par1-entry-past-end.par", true, {"Show 01.avi|1000"}},
      {"par1-entry-size-2p32.par", true, {"Show 01.avi|1000"}},
      {"par1-entry-size-2p64.par", true, {"Show 01.avi|1000"}},
      {"par1-truncated.par", true, {"Show 01.avi|1000"}},
      // A character code page 932 lacks becomes '?'.
      {"par1-yen-sign.par", true, {"a?b 01.avi|1"}},
      {"par1-not-par1.par", false, {}},
  };
  for (const Case& c : cases) {
    const Reading r = Read<TPAR>(ParFixture(c.file));
    EXPECT_TRUE(r.opened) << c.file;
    EXPECT_EQ(r.signature, c.signature) << c.file;
    Strings entries;
    for (const std::string& e : r.entries) entries.push_back(e.substr(0, e.rfind('|')));
    EXPECT_THAT(entries, ElementsAreArray(c.entries)) << c.file;
  }
  EXPECT_EQ(Read<TPAR>(ParFixture("par1-two.par")).entries.at(0),
            "Show 01.avi|4886718345|9DD4E461268C8034F5C8564E155C67A6");
}

TEST(ParReader, MissingEmptyAndIndexOutOfRange) {
  TempDir dir;
  TPAR2 missing;
  EXPECT_FALSE(missing.Open(dir / "missing.par2"));
  EXPECT_EQ(missing.GetCount(), 0);
  EXPECT_FALSE(missing.IsPAR2());

  ASSERT_TRUE(platform::WriteWholeFile(dir / "empty.par2", ""));
  TPAR2 empty;
  EXPECT_TRUE(empty.Open(dir / "empty.par2"));
  EXPECT_FALSE(empty.IsPAR2());
  EXPECT_EQ(empty.GetCount(), 0);

  TPAR2 two;
  ASSERT_TRUE(two.Open(ParFixture("par2-two.par2")));
  TParFileInfo e;
  EXPECT_FALSE(two.GetItem(-1, e));
  EXPECT_FALSE(two.GetItem(2, e));
  EXPECT_TRUE(two.GetItem(1, e));
  EXPECT_EQ(e.Name, "Show 02.avi");
}

// The readers close their file before it is moved, and keep what they read.
TEST(ParReader, CloseReleasesTheFileAndKeepsTheEntries) {
  TempDir dir;
  const auto bytes = platform::ReadWholeFile(ParFixture("par1-two.par"));
  ASSERT_TRUE(bytes.has_value());
  ASSERT_TRUE(platform::WriteWholeFile(dir / "a.par", *bytes));
  TPAR reader;
  ASSERT_TRUE(reader.Open(dir / "a.par"));
  reader.Close();
  EXPECT_TRUE(platform::RenameFile(dir / "a.par", dir / "b.par"));
  EXPECT_EQ(reader.GetCount(), 2);
  TParFileInfo e;
  EXPECT_TRUE(reader.GetItem(0, e));
  EXPECT_EQ(e.Name, "Show 01.avi");
  EXPECT_EQ(reader.GetParPath(), dir / "a.par");
}

}  // namespace
