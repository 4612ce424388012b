#include "plugin_common/plugincommon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/fs.h"
#include "platform/ini.h"
#include "platform/path.h"
#include "platform/text.h"
#include "support/tempdir.h"

using namespace plugin_common;

namespace {

std::string Cp(std::u8string_view s) {
  return platform::Utf8ToCp932(s);
}

TEST(VersionText, FormatsPartsAndFlags) {
  struct Case {
    platform::VersionBlock::Fixed v;
    const char* text;
  } cases[] = {
      {{0x00010004, 0x0000001F, 0}, "1.4.0 Build 31 "},
      {{0x00020000, 0x00030004, 1}, "2.0.3 Build 4 [beta]"},
      {{0x00020000, 0x00030004, 2}, "2.0.3 Build 4 [alpha]"},
      {{0x00020000, 0x00030004, 3}, "2.0.3 Build 4 "},  // flags must equal exactly 1 or 2
      {{0xFFFFFFFF, 0xFFFFFFFF, 0}, "65535.65535.65535 Build 65535 "},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatVersionText(c.v), c.text);
}

TEST(VersionText, StartupLineAndAboutTexts) {
  TVersionInfo info;
  EXPECT_EQ(StartupLogLine(info), " ");  // no version block: a single blank
  info.Text = {"1.0.0 Build 1 ", "junkgate", "desc", "(C) us", "note"};
  EXPECT_EQ(StartupLogLine(info), "junkgate (C) us");
  const AboutTexts about = MakeAboutTexts(info);
  EXPECT_EQ(about.ProductName, "junkgate");
  EXPECT_EQ(about.ForHost, "for Qorv");
  EXPECT_EQ(about.Version, "v1.0.0 Build 1 ");
  EXPECT_EQ(about.Copyright, "(C) us");
}

TEST(VersionInfo, MissingFileHasNoBlock) {
  TempDir dir;
  TVersionInfo info;
  EXPECT_FALSE(LoadVersionInfo(dir / "none.dll", info));
  for (const auto& t : info.Text) EXPECT_EQ(t, "");
}

TEST(CopyToHostBuffer, CutsWithoutSplittingDoubleByteCharacters) {
  const std::string kana = platform::Utf8ToCp932(u8"アイ");  // 83 41 83 43
  const std::string zenkaku_eq = "\x81\x81";                 // "＝": its trail is in lead range
  struct Case {
    std::string text;
    int32_t capacity;
    bool result;
    std::string written;
  } cases[] = {
      {"abc", 10, true, "abc"},
      {"abcdef", 4, true, "abcd"},
      {kana.substr(0, 2), 2, true, kana.substr(0, 2)},  // whole character fits
      {kana, 3, true, kana.substr(0, 2)},
      {"a" + kana, 2, true, "a"},
      {zenkaku_eq + "x", 2, true, zenkaku_eq},  // position 2 is a trail byte, not a lead
      // Nothing fits: a lead byte alone is never copied, and no copy is no success.
      {kana.substr(0, 2), 1, false, ""},
      {kana, 1, false, ""},
      // Half a character at the end of the text itself (a subject cut by its sender) would
      // take the byte the host puts after it for its second half.
      {"ab\x83", 10, true, "ab"},
      {"ab\x83", 3, true, "ab"},
      {zenkaku_eq + "\x81", 10, true, zenkaku_eq},
      {"\x83", 5, false, ""},
      {"a\x83 b", 10, true, "a\x83 b"},  // inside the text it is the host's own byte
      {"", 5, false, ""},
      {"abc", 0, false, ""},
      {"abc", -1, false, ""},
  };
  for (const auto& c : cases) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(CopyToHostBuffer(c.text, buffer, c.capacity), c.result) << c.text;
    EXPECT_EQ(std::string(buffer, c.written.size()), c.written) << c.text;
    EXPECT_EQ(buffer[c.written.size()], '#') << "no terminator, no byte past the cut: " << c.text;
  }
  EXPECT_FALSE(CopyToHostBuffer("abc", nullptr, 4));
}

TEST(ExtractSeriesName, Table) {
  const std::string d = "_()~[]+-";
  struct Case {
    std::string name, delimiters;
    int max_suffix;
    std::string series;
  } cases[] = {
      {"Show Name 01.avi", d, 3, "Show Name"},
      {"Show-012a.rar", d, 3, "Show"},
      {"123.avi", d, 3, ""},
      {"Show_Name_-_05v2.mkv", d, 3, "Show_Name_-_05v"},  // "v2" ends in a digit: no suffix rule
      {"Series [12] END.mp4", d, 3, "Series [12] END"},   // a 3-letter run is not shorter than 3
      {"Series [12] ab.mp4", d, 3, "Series [12] ab"},     // the blank is no delimiter
      {"Series [12]ab.mp4", d, 3, "Series"},
      {"NoDigits.txt", d, 3, "NoDigits"},
      {"abc.txt", d, 5, "abc"},  // the whole stem is never dropped as a suffix
      {"  Padded 7  .avi", d, 3, "Padded"},
      {".avi", d, 3, ""},
      {"", d, 3, ""},
      {"(01).x.avi", d, 3, "("},  // nothing left: again without delimiters and ".x"
      {"Ep.01.avi", d, 3, "Ep."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExtractSeriesName(c.name, c.delimiters, c.max_suffix), c.series) << c.name;
}

TEST(ExtractSeriesName, NeverSplitsDoubleByteCharacters) {
  const std::string d = "_()~[]+-";
  auto cp = [](const char8_t* s) { return platform::Utf8ToCp932(s); };
  struct Case {
    std::string name, series;
  } cases[] = {
      {cp(u8"表示ソフト 第01話.avi"), cp(u8"表示ソフト 第")},  // "話" is a suffix under 3 bytes
      {cp(u8"ショー 01.avi"), cp(u8"ショー")},
      {cp(u8"Showー.avi"), cp(u8"Showー")},  // "ー" ends in 0x5B, the byte of "["
  };
  for (const auto& c : cases) EXPECT_EQ(ExtractSeriesName(c.name, d, 3), c.series);
}

// Names as long as a host record carries, made of bytes that look like something else:
// only a walk from the start tells a trail byte from a delimiter or a lead byte. The walk
// is made once per name, so these cost no more per byte than a short name does.
TEST(ExtractSeriesName, LongNamesOfLookAlikeBytes) {
  const std::string d = "_()~[]+-";
  const std::string bar = platform::Utf8ToCp932(u8"ー");  // 81 5B: its trail byte is "["
  const std::string equals(65534, '\x81');  // "＝" (81 81) 32767 times: its trail is a lead
  auto repeat = [](const std::string& unit, std::size_t times) {
    std::string out;
    out.reserve(unit.size() * times);
    while (times-- > 0) out += unit;
    return out;
  };
  struct Case {
    std::string name, series;
  } cases[] = {
      // 32 KiB of "ー_", then 32 KiB of delimiters and digits to strip.
      {repeat(bar + "_", 8192) + repeat("-0", 8192) + ".avi", repeat(bar + "_", 8191) + bar},
      {repeat(bar, 32768), repeat(bar, 32768)},
      {equals + "\x81]", equals + "\x81]"},  // "]" is the trail of the last character
      {equals + "]01", equals},              // here "]" stands alone: a delimiter
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string series = ExtractSeriesName(cases[i].name, d, 3);
    // Compared whole, reported by size: the texts are too long to print.
    EXPECT_TRUE(series == cases[i].series)
        << "case " << i << ": " << series.size() << " bytes, expected " << cases[i].series.size();
  }
}

class MoveIniSectionTest : public ::testing::Test {
 protected:
  TempDir old_dir, new_dir;
  std::string Read(const TempDir& dir) {
    return platform::ReadWholeFile(dir / "plugin.ini").value_or("<none>");
  }
};

TEST_F(MoveIniSectionTest, MovesOneSectionAndKeepsTheRest) {
  ASSERT_TRUE(platform::WriteWholeFile(old_dir / "plugin.ini",
                                       "[Other]\r\nx=1\r\n[Regsort]\r\nA=old a\r\nB=2\r\n"));
  ASSERT_TRUE(platform::WriteWholeFile(new_dir / "plugin.ini",
                                       "[Regsort]\r\nA=new a\r\nC=3\r\n[Keep]\r\ny=2\r\n"));
  MoveIniSection("plugin.ini", old_dir.path(), new_dir.path(), "Regsort");

  platform::IniImage now_new(new_dir / "plugin.ini"), now_old(old_dir / "plugin.ini");
  ASSERT_TRUE(now_new.Load());
  ASSERT_TRUE(now_old.Load());
  EXPECT_EQ(now_new.ReadString("Regsort", "A", ""), "old a");
  EXPECT_EQ(now_new.ReadString("Regsort", "B", ""), "2");
  EXPECT_EQ(now_new.ReadString("Regsort", "C", ""), "3");
  EXPECT_EQ(now_new.ReadString("Keep", "y", ""), "2");
  EXPECT_FALSE(now_old.SectionExists("Regsort"));
  EXPECT_EQ(now_old.ReadString("Other", "x", ""), "1");
}

TEST_F(MoveIniSectionTest, EmptySectionWritesNothing) {
  const std::string old_text = "[Regsort]\r\n[Other]\r\nx=1\r\n";
  ASSERT_TRUE(platform::WriteWholeFile(old_dir / "plugin.ini", old_text));
  MoveIniSection("plugin.ini", old_dir.path(), new_dir.path(), "Regsort");
  EXPECT_EQ(Read(new_dir), "<none>");
  EXPECT_EQ(Read(old_dir), old_text);
}

TEST_F(MoveIniSectionTest, MissingOldFileDoesNothing) {
  ASSERT_TRUE(platform::WriteWholeFile(new_dir / "plugin.ini", "[A]\r\nk=v\r\n"));
  MoveIniSection("plugin.ini", old_dir.path(), new_dir.path(), "A");
  MoveIniSection("plugin.ini", old_dir.path(), new_dir.path(), "");
  EXPECT_EQ(Read(new_dir), "[A]\r\nk=v\r\n");
}

TEST_F(MoveIniSectionTest, WithoutSectionTheWholeFileMoves) {
  ASSERT_TRUE(platform::WriteWholeFile(old_dir / "plugin.ini", "[Old]\r\nk=1\r\n"));
  ASSERT_TRUE(platform::WriteWholeFile(new_dir / "plugin.ini", "[New]\r\nk=2\r\n"));
  MoveIniSection("plugin.ini", old_dir.path(), new_dir.path(), "");
  EXPECT_EQ(Read(new_dir), "[Old]\r\nk=1\r\n");
  EXPECT_FALSE(platform::FileExists(old_dir / "plugin.ini"));
}

// The settings folder the host hands over may be the plug-in's own folder spelled another
// way. Moving the file onto itself once erased the section (or deleted the file) from the
// only place that held it.
TEST_F(MoveIniSectionTest, SameFolderUnderAnotherSpellingKeepsTheFile) {
  const std::string text = "[Regsort]\r\nPolicy=1\r\n[Other]\r\nx=1\r\n";
  ASSERT_TRUE(platform::WriteWholeFile(old_dir / "plugin.ini", text));
  const std::string d = old_dir.path(), sep(1, platform::PathDelim);
  const std::string leaf = platform::ExtractFileName(d);
  std::vector<std::string> spellings = {
      d,
      d + sep,
      d + sep + "." + sep,
      d + sep + ".." + sep + leaf,
      d + sep + ".." + sep + leaf + sep + ".." + sep + leaf + sep,
  };
  if (platform::PathDelim == '\\') {  // Windows also folds letter case and takes '/'
    spellings.push_back(platform::AnsiUpperCase(d));
    std::string slashes = d + "/";
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    spellings.push_back(slashes);
  }
  std::error_code ec;
  std::filesystem::create_directory_symlink(old_dir.native(), new_dir.native() / "link", ec);
  if (!ec) spellings.push_back(new_dir / "link");
  for (const std::string& spelling : spellings) {
    for (const std::string section : {"Regsort", ""}) {
      SCOPED_TRACE(spelling + " [" + section + "]");
      MoveIniSection("plugin.ini", d, spelling, section);
      MoveIniSection("plugin.ini", spelling, d, section);
      EXPECT_EQ(Read(old_dir), text);
    }
  }
}

// A section goes from the old file only once the new file holds it. A Unicode settings
// file stays Unicode; what it cannot hold is not moved at all.
TEST_F(MoveIniSectionTest, IntoAUtf16FileKeepingItsEncoding) {
  const auto utf16 = [](std::u16string_view text) {
    std::string out;
    for (const char16_t u : text) {
      out += static_cast<char>(u & 0xFF);
      out += static_cast<char>(u >> 8);
    }
    return out;
  };
  const std::string old_text = "[Regsort]\r\nPolicy=1\r\nPCRENoMatch=" + Cp(u8"表") + "\r\n";
  ASSERT_TRUE(platform::WriteWholeFile(old_dir / "plugin.ini", old_text));
  const std::string new_text = "\xFF\xFE" + utf16(u"[Other]\r\nk=café ①\r\n");
  ASSERT_TRUE(platform::WriteWholeFile(new_dir / "plugin.ini", new_text));

  MoveIniSection("plugin.ini", old_dir.path(), new_dir.path(), "Regsort");
  EXPECT_EQ(Read(new_dir), new_text + utf16(u"[Regsort]\r\nPolicy=1\r\nPCRENoMatch=表\r\n"));
  EXPECT_EQ(Read(old_dir), "");

  // Half a character has no Unicode form: the UTF-16 file cannot take it.
  const std::string broken = "[Headsort]\r\nRemoveOf=1\r\nNote=ab\x83\r\n";
  ASSERT_TRUE(platform::WriteWholeFile(old_dir / "plugin.ini", broken));
  const std::string before = Read(new_dir);
  MoveIniSection("plugin.ini", old_dir.path(), new_dir.path(), "Headsort");
  EXPECT_EQ(Read(new_dir), before);
  EXPECT_EQ(Read(old_dir), broken);
}

// Out of a Unicode file: a UTF-8 mark hides no section, and a section holding a character
// code page 932 cannot spell stays where it is spelled right.
TEST_F(MoveIniSectionTest, OutOfUnicodeFiles) {
  const std::string utf8 = "\xEF\xBB\xBF[Regsort]\r\nPolicy=1\r\n[Other]\r\nx=1\r\n";
  ASSERT_TRUE(platform::WriteWholeFile(old_dir / "plugin.ini", utf8));
  MoveIniSection("plugin.ini", old_dir.path(), new_dir.path(), "Regsort");
  EXPECT_EQ(Read(new_dir), "[Regsort]\r\nPolicy=1\r\n");
  EXPECT_EQ(Read(old_dir), "\xEF\xBB\xBF[Other]\r\nx=1\r\n");

  const std::string lossy = "\xEF\xBB\xBF[Headsort]\r\nRemoveOf=1\r\nName=caf\xC3\xA9\r\n";
  ASSERT_TRUE(platform::WriteWholeFile(old_dir / "plugin.ini", lossy));
  MoveIniSection("plugin.ini", old_dir.path(), new_dir.path(), "Headsort");
  EXPECT_EQ(Read(new_dir), "[Regsort]\r\nPolicy=1\r\n");
  EXPECT_EQ(Read(old_dir), lossy);
}

TEST_F(MoveIniSectionTest, FoldersWithoutTrailingDelimiterAndJapaneseNames) {
  const std::string sub = platform::Utf8ToCp932(u8"設定ソ表");
  ASSERT_TRUE(platform::CreateDir(old_dir / sub));
  ASSERT_TRUE(platform::WriteWholeFile(old_dir / sub + platform::PathDelim + "plugin.ini",
                                       "[S]\r\nk=v\r\n"));
  // The old folder ends in the trail byte 0x5C of "表": the helper must still add a delimiter.
  MoveIniSection("plugin.ini", old_dir / sub, new_dir.path(), "S");
  platform::IniImage ini(new_dir / "plugin.ini");
  ASSERT_TRUE(ini.Load());
  EXPECT_EQ(ini.ReadString("S", "k", ""), "v");
}

}  // namespace
