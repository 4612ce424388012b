#include "dupvault/filename.h"

#include <gtest/gtest.h>

#include "dupvault/filetype.h"
#include "fixture.h"
#include "platform/text.h"

using dupvault::FileNameFromSubject;
using dupvault::TExtensionList;

namespace {

std::string Cp932(const char8_t* s) {
  return platform::Utf8ToCp932(s);
}

TEST(FileNameFromSubject, TheRightmostKnownExtensionBetweenDelimiters) {
  const TExtensionList known({".avi", ".rar", ".mkv", ".par2"});
  struct Case {
    const char8_t* subject;
    const char8_t* name;
  } cases[] = {
      {u8"movie.avi", u8"movie.avi"},
      {u8"[01/10] - \"Movie.Part1.RAR\" yEnc (1/50)", u8"Movie.Part1.RAR"},
      {u8"Show.S01E02.avi.par2 (1/3)", u8"Show.S01E02.avi.par2"},
      {u8"a.rar.unknown", u8"a.rar"},  // an unknown dot-word is cut off first
      {u8"file.txt and more.doc", u8""},
      {u8"no extension at all", u8""},
      {u8"dir\\sub/name.mkv:stream", u8"name.mkv"},
      {u8"?*x.avi*?", u8"x.avi"},
      {u8"trailing dot.", u8""},
      {u8". .avi", u8".avi"},
      // The second byte 0x5C of 表 and ソ is no backslash: one name.
      {u8"\"表示ソフト.mkv\" yEnc", u8"表示ソフト.mkv"},
      {u8"新作 ソ.rar", u8"ソ.rar"},
      {u8"", u8""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileNameFromSubject(Cp932(c.subject), known), Cp932(c.name))
        << platform::Cp932ToUtf8(Cp932(c.subject));
  EXPECT_EQ(FileNameFromSubject("movie.avi", TExtensionList()), "");
}

// Subjects are generated, not stored: long runs of dots and double-byte characters must
// take linear time and end inside the text.
TEST(FileNameFromSubject, LongHostileSubjects) {
  const TExtensionList known({".rar"});
  const std::string dots(200000, '.');
  EXPECT_EQ(FileNameFromSubject(dots, known), "");
  // A lone lead byte at the end is part of the extension, which is then unknown.
  const std::string half_char = std::string(100000, 'a') + ".rar" + "\x83";
  EXPECT_EQ(FileNameFromSubject(half_char, known), "");
  EXPECT_EQ(FileNameFromSubject(half_char + " x.rar", known), "x.rar");
  std::string so_run;
  for (int i = 0; i < 50000; ++i) so_run += "\x83\x5C";
  EXPECT_EQ(FileNameFromSubject(so_run + ".rar", known), so_run + ".rar");
}

TEST(ExtensionList, FromTheRecordsByFrequencyOrFromAnExtensionTable) {
  TempDir dir;
  const std::string path = dir / "download.db";
  EXPECT_TRUE(dupvault::LoadExtensionList(path).Empty());  // no file
  MakeDownloadDB(path);
  EXPECT_TRUE(dupvault::LoadExtensionList(path).Empty());  // no rows
  std::vector<DownloadRow> rows;
  for (const auto& [ext, n] : {std::pair{".RAR", 2}, {".rar", 3}, {".avi", 1}, {"", 4}})
    for (int i = 0; i < n; ++i) rows.push_back({1, "p", "f" + std::string(ext), ext, 1, 1});
  InsertDownloadRows(path, rows);
  // Counted as stored: ".RAR" and ".rar" are two entries that read the same.
  EXPECT_EQ(dupvault::LoadExtensionList(path).Items(),
            (std::vector<std::string>{".rar", ".rar", ".avi"}));
  RunSQL(path, {"CREATE TABLE extlist(fileext text, extcount integer);",
                "INSERT INTO extlist VALUES ('.MKV', 9), ('.zip', 3), ('', 20);"});
  EXPECT_EQ(dupvault::LoadExtensionList(path).Items(), (std::vector<std::string>{".mkv", ".zip"}));
}

TEST(FileType, ListFilesAndRequestLists) {
  dupvault::DupvaultSettings s;
  s.SFVFile = s.CSVFile = s.ECSVFile = true;
  struct Case {
    const char8_t* name;
    bool split;
    std::optional<std::u8string> type;
  } cases[] = {
      {u8"Series_needed.SFV", true, u8"CRCファイル(リクエスト)"},
      {u8"Series_needed.SFV", false, u8"CRCファイル"},
      {u8"x_MISS_WRONG.csv", true, u8"CRCファイル(リクエスト)"},
      {u8"a_missing.ecsv", true, u8"CRCファイル(リクエスト)"},
      {u8"list.crc", true, std::nullopt},  // .crc is off
      {u8"list.sfv.txt", true, std::nullopt},
      {u8"noext", true, std::nullopt},
      {u8"dir.sfv\\file", true, std::nullopt},
      // "ソ" is 0x83 0x5C: ".sfv" after it is still the extension.
      {u8"ソ.sfv", true, u8"CRCファイル"},
  };
  for (const Case& c : cases) {
    s.SplitRequestFile = c.split;
    const auto type = dupvault::FileTypeDescription(Cp932(c.name), s);
    ASSERT_EQ(type.has_value(), c.type.has_value()) << platform::Cp932ToUtf8(Cp932(c.name));
    if (type) {
      EXPECT_EQ(*type, Cp932(c.type->c_str()));
    }
  }
  // "_" is also a second byte (0x83 0x5F is "ダ"): no marker hides inside a character.
  s.SplitRequestFile = true;
  EXPECT_EQ(dupvault::FileTypeDescription(Cp932(u8"xダneeded.sfv"), s), Cp932(u8"CRCファイル"));
}

}  // namespace
