/*
 * Tests IniImage, an in-memory image of an INI file. Parse splits text into sections and keys;
 * lookups match names regardless of ASCII case and respect double-byte code page 932 characters.
 * Writes edit lines in place, and Text renders the image with CRLF. ParseFile, FileBytes, Load and
 * Save handle files with a UTF-8 or UTF-16 byte order mark, keeping their encoding and leaving
 * untouched lines byte for byte. Many tests parse the output again to show that what is written
 * reads back the same.
 */
#include "platform/ini.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/fs.h"
#include "support/tempdir.h"

using namespace platform;
using namespace std::literals;

namespace {

// Returns a freshly parsed image, so each case starts from nothing.
IniImage Parsed(std::string_view text) {
  IniImage ini;
  ini.Parse(text);
  return ini;
}

using Strings = std::vector<std::string>;

TEST(IniImage, ReadsLikeTheProfileFunctions) {
  // Each row is parsed on its own, and its key is looked up in its section.
  const struct {
    const char* what;
    std::string_view text;
    const char* section;
    const char* key;
    std::optional<std::string_view> value;  // nullopt: the default comes back
  } cases[] = {
      {"plain", "[Main]\r\nKey=Value\r\n", "Main", "Key", "Value"},
      {"names ignore ASCII case", "[Main]\nKey=v\n", "mAIN", "kEY", "v"},
      {"blanks trimmed", "  [ Main ]  \n\t Key \t= some value \t\n", "Main", "Key", "some value"},
      {"blanks in lookup names", "[Main]\nKey=v\n", " Main ", " Key ", "v"},
      {"empty value", "[S]\nk=\n", "S", "k", ""},
      {"value with '='", "[S]\nk=a=b\n", "S", "k", "a=b"},
      {"double quotes removed", "[S]\nk=\"  padded  \"\n", "S", "k", "  padded  "},
      {"single quotes removed", "[S]\nk='x'\n", "S", "k", "x"},
      {"one pair only", "[S]\nk=\"\"x\"\"\n", "S", "k", "\"x\""},
      {"inner quotes stay", "[S]\nk=\"a\"b\"\n", "S", "k", "a\"b"},
      {"unmatched quotes stay", "[S]\nk=\"a'\n", "S", "k", "\"a'"},
      {"a lone quote stays", "[S]\nk=\"\n", "S", "k", "\""},
      {"first duplicate key wins", "[S]\nk=1\nK=2\n", "S", "k", "1"},
      {"duplicate section merged", "[A]\nx=1\n[B]\n[a]\nx=2\ny=3\n", "A", "y", "3"},
      {"first section's key wins", "[A]\nx=1\n[B]\n[a]\nx=2\ny=3\n", "A", "x", "1"},
      {"comment is no key", "[S]\n;k=1\n", "S", ";k", std::nullopt},
      {"line without '='", "[S]\nk\n", "S", "k", std::nullopt},
      {"line without a name", "[S]\n=v\n", "S", "", std::nullopt},
      {"keys before any section", "k=1\n[S]\n", "", "k", std::nullopt},
      {"lone CR line ends", "[S]\rk=1\rj=2", "S", "j", "2"},
      {"no final line end", "[S]\nk=v", "S", "k", "v"},
      {"text after the bracket", "[S] ; note\nk=v\n", "S", "k", "v"},
      {"']' in a name", "[a]b]\nk=v\n", "a]b", "k", "v"},
      {"no ']': no section", "[S\nk=v\n", "S", "k", std::nullopt},
      {"inner NUL kept", "[S]\nk=a\0b\n"sv, "S", "k", "a\0b"sv},
      // "ゾ" is 0x83 0x5D: its trail byte is no closing bracket.
      {"']' as a trail byte", "[\x83\x5D]\nk=v\n", "\x83\x5D", "k", "v"},
      {"only a trail byte ']'", "[S]\n[\x83\x5D\nk=v\n", "S", "k", "v"},
      {"trail bytes in names", "[\x95\x5C]\n\x83\x5C=\x83\x5C\n", "\x95\x5C", "\x83\x5C",
       "\x83\x5C"},
      {"case of trail bytes", "[S]\n\x83\x61=v\n", "S", "\x83\x41", std::nullopt},
  };
  // ReadString returns the default exactly when ValueExists is false, so both are checked
  // together.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const IniImage ini = Parsed(c.text);
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.value.value_or("<default>"));
    EXPECT_EQ(ini.ValueExists(c.section, c.key), c.value.has_value());
  }
}

TEST(IniImage, ListsSectionsAndKeysInFileOrder) {
  const IniImage ini =
      Parsed("; top\n[Zeta]\nb=1\na=2\nB=3\n;c=4\njunk\n[alpha]\nx=1\n[ZETA]\nc=5\na=6\n[]\ne=1\n");
  // A section name repeated in another case appears once, spelled as it was first met. Its keys
  // merge in file order, and the later B and a are not listed again. Comment and junk lines give
  // no keys, and "[]" gives a section with an empty name.
  EXPECT_EQ(ini.ReadSections(), (Strings{"Zeta", "alpha", ""}));
  EXPECT_EQ(ini.ReadSection("zeta"), (Strings{"b", "a", "c"}));
  EXPECT_EQ(ini.ReadSection("missing"), Strings{});
  EXPECT_TRUE(ini.SectionExists("ALPHA"));
  EXPECT_FALSE(ini.SectionExists("beta"));
  EXPECT_EQ(ini.ReadString("", "e", ""), "1");
}

TEST(IniImage, ReadsNumbersAndBooleans) {
  const IniImage ini = Parsed(
      "[N]\ndec=42\nneg=-7\nplus=+3\nhex=0x1F\nallf=0XFFFFFFFF\nquoted=\"12\"\nbig=99999999999\n"
      "bighex=0x100000000\ntail=12abc\nempty=\nbare=0x\nzero=0\ntwo=2\nyes=yes\n");
  const struct {
    const char* key;
    int integer;  // with default -100
    int boolean;  // with default true / false: 1, 0, or -1 for "the default"
  } cases[] = {
      {"dec", 42, 1},     {"neg", -7, 1},      {"plus", 3, 1},        {"hex", 31, 1},
      {"allf", -1, 1},    {"quoted", 12, 1},   {"big", -100, -1},     {"bighex", -100, -1},
      {"tail", -100, -1}, {"empty", -100, -1}, {"bare", -100, -1},    {"zero", 0, 0},
      {"two", 2, 1},      {"yes", -100, -1},   {"missing", -100, -1},
  };
  // 0XFFFFFFFF wraps to -1 as a 32-bit value. Values that are too big, have trailing text, are
  // empty, or are just "0x" give the default. For booleans any valid nonzero integer is true, and
  // text such as "yes" gives the default.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ini.ReadInteger("n", c.key, -100), c.integer);
    EXPECT_EQ(ini.ReadBool("n", c.key, true), c.boolean == -1 ? true : c.boolean == 1);
    EXPECT_EQ(ini.ReadBool("n", c.key, false), c.boolean == -1 ? false : c.boolean == 1);
  }
}

TEST(IniImage, WritesBackInPlaceWithCrLf) {
  IniImage ini = Parsed("; top comment\n[A]\nx=1\n; note\n\n[B]\ny = 2 \n[C]\nz=3\n");
  ini.WriteString("a", "new", "n");    // after A's last line that is not blank
  ini.WriteString("B", "Y", "20");     // updated in place, its name kept
  ini.WriteInteger("D", "count", -5);  // a new section goes last
  ini.WriteBool("D", "on", true);
  ini.WriteBool("D", "off", false);
  ini.EraseSection("c");
  // The new key goes after "; note" but before the blank line. "y = 2 " becomes "y=20" with its
  // name kept as "y". Section C vanishes with its line, D is appended, and every LF becomes CRLF.
  EXPECT_EQ(ini.Text(),
            "; top comment\r\n[A]\r\nx=1\r\n; note\r\nnew=n\r\n\r\n[B]\r\ny=20\r\n"
            "[D]\r\ncount=-5\r\non=1\r\noff=0\r\n");
}

TEST(IniImage, DuplicatesWriteOnceAndDeleteTogether) {
  IniImage ini = Parsed("[S]\nk=1\nk=2\n[T]\nt=1\n[s]\nk=3\nm=4\n");
  ini.WriteString("S", "K", "9");
  EXPECT_EQ(ini.ReadString("S", "k", ""), "9");
  // The lines of the repeated "[s]" header now sit under the first "[S]", and the repeated header
  // is gone. Only the first k took the new value.
  EXPECT_EQ(ini.Text(), "[S]\r\nk=9\r\nk=2\r\nk=3\r\nm=4\r\n[T]\r\nt=1\r\n");
  // Removing only the first would bring the next one to light.
  ini.DeleteKey("s", "k");
  // DeleteKey removed all three k lines, so none is left to surface.
  EXPECT_FALSE(ini.ValueExists("S", "k"));
  EXPECT_EQ(ini.ReadSection("S"), Strings{"m"});
  ini.EraseSection("S");
  EXPECT_EQ(ini.ReadSections(), Strings{"T"});
  ini.DeleteKey("missing", "k");
  ini.EraseSection("missing");
  // Deleting a key or a section that does not exist changes nothing.
  EXPECT_EQ(ini.Text(), "[T]\r\nt=1\r\n");
}

TEST(IniImage, LookupsStayRightAfterErasingAnywhere) {
  IniImage ini = Parsed("[A]\nk=a\n[B]\nk=b\n[C]\nk=c\n[D]\nk=d\n");
  ini.EraseSection("b");  // from the middle: the sections after it move up
  EXPECT_EQ(ini.ReadString("C", "k", ""), "c");
  EXPECT_EQ(ini.ReadString("d", "k", ""), "d");
  EXPECT_FALSE(ini.SectionExists("B"));
  ini.EraseSection("D");               // the last one
  ini.WriteString("b", "k", "again");  // a section of an erased name comes back last
  ini.EraseSection("A");               // the first one
  EXPECT_EQ(ini.ReadSections(), (Strings{"C", "b"}));
  EXPECT_EQ(ini.ReadString("B", "k", ""), "again");
  EXPECT_EQ(ini.ReadString("C", "k", ""), "c");
  // The revived section is spelled as last written, "b".
  EXPECT_EQ(ini.Text(), "[C]\r\nk=c\r\n[b]\r\nk=again\r\n");
}

TEST(IniImage, ThousandsOfSectionsEachFoundByName) {
  std::string text;
  for (int i = 0; i < 10000; ++i)
    text += "[" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
  IniImage ini = Parsed(text);
  // The lookups run 9999, 8888, and so on down to 0, ten in all.
  for (int i = 9999; i >= 0; i -= 1111) EXPECT_EQ(ini.ReadInteger(std::to_string(i), "K", -1), i);
  // Erasing from 9999 down to 100 leaves sections 0 to 99.
  for (int i = 9999; i >= 100; --i) ini.EraseSection(std::to_string(i));
  EXPECT_EQ(ini.ReadSections().size(), 100u);
  EXPECT_EQ(ini.ReadInteger("99", "k", -1), 99);
}

TEST(IniImage, WrittenValuesReadBackTheSame) {
  // These values could be misread on the way back: edge blanks, quotes, '=', ';', brackets,
  // double-byte bytes and an embedded NUL.
  const std::string values[] = {
      "",     " lead", "trail ", " both ",          "\"quoted\"",      "'single'",         "\"",
      "a\"b", "\t",    "x=y",    "; not a comment", "[not a section]", "\x83\x5C\x95\x5C", "a\0b"s,
  };
  IniImage ini;
  int i = 0;
  for (const std::string& v : values) ini.WriteString("S", "k" + std::to_string(i++), v);
  const IniImage again = Parsed(ini.Text());
  i = 0;
  for (const std::string& v : values) {
    const std::string key = "k" + std::to_string(i++);
    SCOPED_TRACE(key);
    EXPECT_EQ(ini.ReadString("S", key, "<default>"), v);
    EXPECT_EQ(again.ReadString("S", key, "<default>"), v);
  }
  // A line break cannot be stored; it must not split the line into a new key.
  ini.WriteString("S", "multi", "a\r\n[X]\nb=c");
  // Each CR and each LF became a space: "\r\n" turns into two spaces and "\n" into one, so no
  // "[X]" line appears.
  EXPECT_EQ(Parsed(ini.Text()).ReadString("S", "multi", ""), "a  [X] b=c");
  EXPECT_FALSE(Parsed(ini.Text()).SectionExists("X"));
}

TEST(IniImage, RefusesNamesThatWouldNotReadBack) {
  IniImage ini = Parsed("[S]\nk=1\n");
  const std::string before = ini.Text();
  ini.WriteString("S", "a=b", "v");
  ini.WriteString("S", ";c", "v");
  ini.WriteString("S", "", "v");
  ini.WriteString("S", "[k", "x]");  // would read back as a section header
  ini.WriteString("x\ny", "k", "v");
  ini.WriteString("S", "k\r2", "v");
  // Every one of these writes was refused. The text is unchanged, because each name or value would
  // read back as something else.
  EXPECT_EQ(ini.Text(), before);
}

TEST(IniImage, SurvivesBinaryInput) {
  // NUL bytes, lone CRs, lone lead bytes, brackets and a line of a megabyte.
  std::string junk;
  // The fixed seed makes the same junk on every run.
  uint32_t seed = 12345;
  // The literal is split after \x5D because "\x5Dab" would read as a single hex escape. sizeof
  // pick - 1 drops only the terminator, so the NUL inside the literal can still be picked.
  const char pick[] =
      "[]=;\"' \r\n\0\x83\x5C\x5D"
      "ab";
  for (int i = 0; i < 20000; ++i) {
    // When (seed >> 24) % 3 is 0, about a third of the time, any byte value is taken; otherwise a
    // character from pick.
    seed = seed * 1664525u + 1013904223u;
    junk += (seed >> 24) % 3 == 0 ? static_cast<char>(seed >> 16)
                                  : pick[(seed >> 8) % (sizeof pick - 1)];
  }
  // A line of 1 MiB of 'x', then '[' and 1000 lone lead bytes.
  junk += "\n[Big]\nk=" + std::string(1 << 20, 'x') + "[" + std::string(1000, '\x83');
  const IniImage ini = Parsed(junk);
  const std::string text = ini.Text();
  const IniImage again = Parsed(text);
  // Once normalized by one parse, the text is stable under another parse.
  EXPECT_EQ(again.Text(), text);
  EXPECT_EQ(again.ReadSections(), ini.ReadSections());
  for (const std::string& s : ini.ReadSections()) {
    for (const std::string& k : ini.ReadSection(s)) {
      EXPECT_EQ(again.ReadString(s, k, "<default>"), ini.ReadString(s, k, "<default>"));
    }
  }
  // The value keeps all of its bytes: 1,048,576 'x', the '[' and the 1000 lead bytes.
  EXPECT_EQ(ini.ReadString("big", "k", "").size(), (1u << 20) + 1001);
}

// A file's bytes in each Unicode encoding, made here rather than by the converters under
// test.
std::string Utf16Bytes(std::u16string_view text, bool big_endian) {
  // FF FE marks little-endian and FE FF big-endian; each code unit follows in that byte order.
  std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t u : text) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += big_endian ? hi : lo;
    out += big_endian ? lo : hi;
  }
  return out;
}
std::string Utf8Bytes(std::u8string_view text) {
  // The UTF-8 byte order mark EF BB BF goes before the text.
  return "\xEF\xBB\xBF" + std::string(text.begin(), text.end());
}

struct UnicodeFile {
  const char* what;
  IniImage::Encoding encoding;
  // A captureless lambda converts to this function pointer.
  std::string (*bytes)(std::u16string_view);
};
const UnicodeFile kUnicodeFiles[] = {
    {"UTF-16LE", IniImage::Encoding::Utf16Le,
     [](std::u16string_view u) { return Utf16Bytes(u, false); }},
    {"UTF-16BE", IniImage::Encoding::Utf16Be,
     [](std::u16string_view u) { return Utf16Bytes(u, true); }},
    {"UTF-8", IniImage::Encoding::Utf8,
     [](std::u16string_view u) {
       // std::filesystem::path does the UTF-16 to UTF-8 step, independent of the converters under
       // test.
       return Utf8Bytes(std::filesystem::path(std::u16string(u)).u8string());
     }},
};

std::string Cp(std::u8string_view s) {
  return Utf8ToCp932(s);
}

// A file with a byte order mark reads as Unicode: its first section is no stray line, and
// a character code page 932 lacks reads as '?'. Written back, the file keeps its encoding
// and its mark, untouched lines (those '?'s included) byte for byte.
TEST(IniImage, UnicodeFilesReadAndWriteBackInTheirEncoding) {
  for (const UnicodeFile& f : kUnicodeFiles) {
    SCOPED_TRACE(f.what);
    const std::string file = f.bytes(
        u"[Regsort]\r\nPolicy=1\r\n[表ソ]\r\nキー=値\r\n"
        "; café\r\n[Other]\r\nk=naïve 🎉\r\nj=2\r\n");
    IniImage ini;
    ini.ParseFile(file);
    EXPECT_EQ(ini.encoding(), f.encoding);
    EXPECT_EQ(ini.ReadSections(), (Strings{"Regsort", Cp(u8"表ソ"), "Other"}));
    EXPECT_EQ(ini.ReadInteger("Regsort", "Policy", -1), 1);
    EXPECT_EQ(ini.ReadString(Cp(u8"表ソ"), Cp(u8"キー"), ""), Cp(u8"値"));
    EXPECT_EQ(ini.ReadString("Other", "k", ""), "na?ve ?");
    EXPECT_TRUE(ini.ReadsExactly("regsort"));
    EXPECT_TRUE(ini.ReadsExactly(Cp(u8"表ソ")));  // the comment is no key
    // ReadsExactly is false for Other because its values were read with '?' in place of
    // characters. The comment line with é does not count against the section before it.
    EXPECT_FALSE(ini.ReadsExactly("Other"));
    // An image that was not changed writes back the original bytes, mark included.
    EXPECT_EQ(ini.FileBytes(), file);

    // Saving every key as read, as a settings dialog does, changes nothing.
    ini.WriteString("other", "K", ini.ReadString("Other", "k", ""));
    ini.WriteString("Other", "j", "2");
    EXPECT_EQ(ini.FileBytes(), file);

    ini.WriteString("Regsort", "Policy", "2");
    ini.WriteString("Headsort", Cp(u8"名前"), Cp(u8"ソ①"));
    ini.WriteString("Other", "j", "3");
    // Only the changed lines are encoded anew, and the new section goes last.
    EXPECT_EQ(ini.FileBytes(),
              f.bytes(u"[Regsort]\r\nPolicy=2\r\n[表ソ]\r\nキー=値\r\n; café\r\n[Other]\r\n"
                      "k=naïve 🎉\r\nj=3\r\n[Headsort]\r\n名前=ソ①\r\n"));
    ini.WriteString("Other", "k", "plain");  // a changed line is written as the image holds it
    ini.EraseSection("Headsort");
    EXPECT_EQ(ini.FileBytes(),
              f.bytes(u"[Regsort]\r\nPolicy=2\r\n[表ソ]\r\nキー=値\r\n; café\r\n[Other]\r\n"
                      "k=plain\r\nj=3\r\n"));
    // The substitutes are gone, so Other now reads exactly.
    EXPECT_TRUE(ini.ReadsExactly("Other"));

    // Bytes with no Unicode form cannot go into the file: it is not written at all. NEC's
    // "≒" (87 90) is the same character as 81 E0, and goes in as that character.
    ini.WriteString("Other", "k", "ab\x83");
    EXPECT_EQ(ini.FileBytes(), std::nullopt);
    // Deleting the key that cannot be encoded makes the file writable again.
    ini.DeleteKey("Other", "k");
    ini.WriteString("Other", "j", "\x87\x90");
    EXPECT_EQ(ini.FileBytes(),
              f.bytes(u"[Regsort]\r\nPolicy=2\r\n[表ソ]\r\nキー=値\r\n; café\r\n[Other]\r\n"
                      "j=≒\r\n"));
  }
}

TEST(IniImage, ByteOrderMarksAndTheirLookAlikes) {
  const struct {
    const char* what;
    std::string bytes;
    IniImage::Encoding encoding;
    Strings sections;
  } cases[] = {
      {"UTF-8 mark before the first section",
       "\xEF\xBB\xBF[A]\r\nk=1\r\n",
       IniImage::Encoding::Utf8,
       {"A"}},
      {"a mark alone", "\xFF\xFE", IniImage::Encoding::Utf16Le, {}},
      {"UTF-16 with a stray last byte",
       Utf16Bytes(u"[A]\nk=1", false) + "x",
       IniImage::Encoding::Utf16Le,
       {"A"}},
      {"UTF-16 with LF line ends",
       Utf16Bytes(u"[A]\nk=1\n[B]\rj=2", true),
       IniImage::Encoding::Utf16Be,
       {"A", "B"}},
      {"UTF-8 without a mark is code page 932",
       "[\xE8\xA1\xA8]\r\n",
       IniImage::Encoding::Cp932,
       {"\xE8\xA1\xA8"}},
      {"half a mark", "\xEF\xBB[A]\r\n", IniImage::Encoding::Cp932, {}},
      {"ill-formed UTF-8 reads as '?'", "\xEF\xBB\xBF[\xC3]\r\n", IniImage::Encoding::Utf8, {"?"}},
      {"a lone surrogate reads as '?'",
       Utf16Bytes(u"[\xD800]", false),
       IniImage::Encoding::Utf16Le,
       {"?"}},
  };
  // Each case also parses its own FileBytes again, which must give the same encoding, text and
  // bytes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    IniImage ini;
    ini.ParseFile(c.bytes);
    EXPECT_EQ(ini.encoding(), c.encoding);
    EXPECT_EQ(ini.ReadSections(), c.sections);
    // What was read writes back, and reads again the same.
    const std::optional<std::string> bytes = ini.FileBytes();
    ASSERT_TRUE(bytes);
    IniImage again;
    again.ParseFile(*bytes);
    EXPECT_EQ(again.encoding(), c.encoding);
    EXPECT_EQ(again.Text(), ini.Text());
    EXPECT_EQ(again.FileBytes(), bytes);
  }
  IniImage ini;
  ini.ParseFile("\xFF\xFE");
  // Parse resets the encoding to Cp932, so FileBytes is the plain text with no mark.
  ini.Parse("[A]\r\n");  // text is code page 932 whatever was read before
  EXPECT_EQ(ini.encoding(), IniImage::Encoding::Cp932);
  EXPECT_EQ(ini.FileBytes(), "[A]\r\n");
}

TEST(IniImage, LoadsAndSavesFiles) {
  TempDir dir;
  const std::string path = dir / "\x90\xDD\x92\xE8.ini";  // 設定.ini
  IniImage missing(path);
  // Loading a missing file succeeds with an empty image and creates nothing.
  EXPECT_TRUE(missing.Load());
  EXPECT_EQ(missing.ReadSections(), Strings{});
  EXPECT_FALSE(FileExists(path));

  missing.WriteString("\x95\x5C", "\x83\x5C", "\x87\x40");
  ASSERT_TRUE(missing.Save());
  // A code page 932 file is saved as its raw bytes with CRLF and no mark.
  EXPECT_EQ(ReadWholeFile(path), "[\x95\x5C]\r\n\x83\x5C=\x87\x40\r\n");

  IniImage loaded(path);
  loaded.WriteString("stale", "k", "v");  // Load replaces what was there
  ASSERT_TRUE(loaded.Load());
  EXPECT_EQ(loaded.ReadSections(), Strings{"\x95\x5C"});
  EXPECT_EQ(loaded.ReadString("\x95\x5C", "\x83\x5C", ""), "\x87\x40");

  IniImage folder(dir.path());
  // A folder path cannot be loaded, and an image made without a path cannot be saved.
  EXPECT_FALSE(folder.Load());
  EXPECT_FALSE(IniImage().Save());

  // A UTF-16 file stays one; a write it cannot hold leaves it as it was.
  const std::string utf16 = dir / "utf16.ini";
  const std::string bytes = Utf16Bytes(u"[A]\r\nk=ü\r\n", false);
  ASSERT_TRUE(WriteWholeFile(utf16, bytes));
  IniImage unicode(utf16);
  ASSERT_TRUE(unicode.Load());
  unicode.WriteString("B", "j", "\x83\x5C");
  ASSERT_TRUE(unicode.Save());
  // The new section is appended in UTF-16LE behind the same mark.
  EXPECT_EQ(ReadWholeFile(utf16), Utf16Bytes(u"[A]\r\nk=ü\r\n[B]\r\nj=ソ\r\n", false));
  unicode.WriteString("B", "j", "\x83");
  // The lone lead byte has no Unicode form, so Save fails and the file on disk keeps its earlier
  // content.
  EXPECT_FALSE(unicode.Save());
  EXPECT_EQ(ReadWholeFile(utf16), Utf16Bytes(u"[A]\r\nk=ü\r\n[B]\r\nj=ソ\r\n", false));
}

}  // namespace
