#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;
using namespace std::literals;

namespace {

std::string Hex(std::string_view s) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (!out.empty()) out += ' ';
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// The characters where code page 932 differs from plain Shift_JIS or carries a trail
// byte that is an ASCII delimiter; a conversion through the wrong table fails here.
struct Mapping {
  std::string_view cp932;
  std::string_view utf8;
  std::u16string_view utf16;
  std::string_view back = {};  // the bytes the character converts back to, when not cp932
};
const Mapping kMappings[] = {
    {"\x83\x5C", "ソ", u"ソ"},              // trail byte '\'
    {"\x95\x5C", "表", u"表"},              // trail byte '\'
    {"\x83\x7C", "ポ", u"ポ"},              // trail byte '|'
    {"\x83\x5D", "ゾ", u"ゾ"},              // trail byte ']'
    {"\x87\x40", "①", u"①"},                // NEC special row
    {"\x87\x54", "Ⅰ", u"Ⅰ"},                // NEC special row
    {"\xFA\x40", "ⅰ", u"ⅰ"},                // IBM extension
    {"\xED\x40", "纊", u"纊", "\xFA\x5C"},  // NEC-selected IBM extension
    {"\x81\x5F", "＼", u"\uFF3C"},          // not U+005C
    {"\x81\x60", "～", u"\uFF5E"},          // not U+301C
    {"\x81\x61", "∥", u"\u2225"},           // not U+2016
    {"\x81\x7C", "－", u"\uFF0D"},          // not U+2212
    {"\x81\xCA", "\uFFE2", u"\uFFE2"},      // full-width not sign, not U+00AC
    {"\xB1\xDD", "ｱﾝ", u"ｱﾝ"},              // half-width katakana
    {"C:\\~", "C:\\~", u"C:\\~"},           // ASCII stays ASCII, not yen or overline
    {"a\0b"sv, "a\0b"sv, u"a\0b"sv},        // an inner NUL is text like any other
};

TEST(Text, ConvertsCodePage932BothWays) {
  for (const Mapping& m : kMappings) {
    const std::string_view back = m.back.empty() ? m.cp932 : m.back;
    SCOPED_TRACE(Hex(m.cp932));
    EXPECT_EQ(Hex(Cp932ToUtf8(m.cp932)), Hex(m.utf8));
    EXPECT_EQ(Cp932ToUtf16(m.cp932), m.utf16);
    EXPECT_EQ(Hex(Utf8ToCp932(m.utf8)), Hex(back));
    EXPECT_EQ(Hex(Utf16ToCp932(m.utf16)), Hex(back));
  }
}

TEST(Text, ReplacesWhatDoesNotConvert) {
  const struct {
    std::string cp932;
    std::string utf8;
  } in[] = {
      {"\x85\x40", "\uFFFD"},        // a lead and trail byte with no character
      {"a\x81", "a\uFFFD"},          // a lone lead byte at the end
      {"\x81 a", "\uFFFD a"},        // a lead byte not followed by a trail byte
      {"\x81\x5F\x81", "＼\uFFFD"},  // a good character, then a lone lead byte
  };
  for (const auto& c : in) {
    SCOPED_TRACE(Hex(c.cp932));
    EXPECT_EQ(Hex(Cp932ToUtf8(c.cp932)), Hex(c.utf8));
  }

  const struct {
    std::string utf8;
    std::string cp932;
  } out[] = {
      {"é", "?"},
      {"¥", "?"},               // no best fit: never a backslash
      {"\u00AC", "?"},          // nor 0x81 0xCA, which is U+FFE2
      {"〜", "?"},              // U+301C has no code page 932 form of its own
      {"x😀y", "x?y"},           // one '?' for a character outside the BMP
      {"\xC3", "?"},            // truncated UTF-8
      {"\xE3\x82", "?"},        // one '?' for the whole truncated sequence
      {"\xC0\xAF", "??"},       // an overlong '/' is no '/'
      {"\xED\xA0\x80", "???"},  // nor is an encoded surrogate anything
  };
  for (const auto& c : out) {
    SCOPED_TRACE(Hex(c.utf8));
    EXPECT_EQ(Hex(Utf8ToCp932(c.utf8)), Hex(c.cp932));
  }
  EXPECT_EQ(Utf16ToCp932(u"a\xD800"), "a?");  // a lone surrogate
  EXPECT_EQ(Utf16ToCp932(u"\xDC00z"), "?z");
}

TEST(Text, WalksCharactersFromTheStart) {
  // 0x83 0x83 is one character ("ャ"), so the 0x5C after it stands alone, while the
  // last 0x5C is the trail byte of "ソ"; only a scan from the start can tell.
  const std::string s = "\x83\x83\x5C\x83\x5C";
  EXPECT_EQ(CharLengthAt(s, 0), 2u);
  EXPECT_FALSE(IsTrailByteAt(s, 2));
  EXPECT_EQ(CharLengthAt(s, 2), 1u);
  EXPECT_TRUE(IsTrailByteAt(s, 4));
  EXPECT_EQ(CharLengthAt("a\x83", 1), 1u);  // lead byte at the end
  EXPECT_EQ(CharLengthAt("\x83 ", 0), 1u);  // lead byte before a non-trail byte
  EXPECT_FALSE(IsTrailByteAt("\x83 ", 1));

  EXPECT_EQ(LastDelimiter("\\", "a\\\x83\x5C"), 1u);
  EXPECT_EQ(LastDelimiter("|", "\x83\x7C"), std::string::npos);
  EXPECT_EQ(LastDelimiter("\\/", "\x95\x5C/x\x95\x5C"), 2u);
  EXPECT_EQ(LastDelimiter("\\", ""), std::string::npos);
}

TEST(Text, ChangesCaseOfAsciiLettersOnly) {
  // "ヂ" is 0x83 0x61 and "ア" 0x83 0x41: their trail bytes are 'a' and 'A'.
  const struct {
    std::string in, upper, lower;
  } cases[] = {
      {"abcXYZ09", "ABCXYZ09", "abcxyz09"}, {"\x83\x61", "\x83\x61", "\x83\x61"},
      {"\x83\x41", "\x83\x41", "\x83\x41"}, {"x\x83\x61y", "X\x83\x61Y", "x\x83\x61y"},
      {"\x82\x81", "\x82\x81", "\x82\x81"},  // full-width 'ａ' stays
      {"\xB1z", "\xB1Z", "\xB1z"},           // half-width katakana is one byte
      {"q\x83", "Q\x83", "q\x83"},           // lone lead byte at the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.in));
    EXPECT_EQ(Hex(AnsiUpperCase(c.in)), Hex(c.upper));
    EXPECT_EQ(Hex(AnsiLowerCase(c.in)), Hex(c.lower));
  }
  EXPECT_TRUE(SameText("Settings", "sETTINGS"));
  EXPECT_TRUE(SameText("\x95\x5Cx", "\x95\x5CX"));
  EXPECT_FALSE(SameText("\x83\x61", "\x83\x41"));  // ヂ is not ア
  EXPECT_FALSE(SameText("abc", "abcd"));
}

TEST(Text, TrimsBlanksUpToSpace) {
  EXPECT_EQ(Trim(" \t\r\n a b \x01\x20"), "a b");
  EXPECT_EQ(TrimLeft("  a  "), "a  ");
  EXPECT_EQ(TrimRight("  a  "), "  a");
  EXPECT_EQ(Trim(std::string("\0\x83\x40\0", 4)), "\x83\x40");
  EXPECT_EQ(Trim("   "), "");
}

}  // namespace

TEST(Text, AnsiSameTextFoldsLettersOfEveryWidth) {
  auto cp = [](const char8_t* s) { return Utf8ToCp932(s); };
  struct Case {
    std::string a, b;
    bool same;
  } cases[] = {
      {"Movie.RAR", "movie.rar", true},
      {cp(u8"ａｂｃ"), cp(u8"ＡＢＣ"), true},
      {cp(u8"αω"), cp(u8"ΑΩ"), true},
      {cp(u8"жоя"), cp(u8"ЖОЯ"), true},
      {cp(u8"表ソ.rar"), cp(u8"表ソ.RAR"), true},
      {cp(u8"ａ"), "A", false},  // a full-width letter is not its ASCII twin
      {cp(u8"ソ"), cp(u8"ゾ"), false},
      {"abc", "abcd", false},
      {"", "", true},
  };
  for (const auto& c : cases) EXPECT_EQ(AnsiSameText(c.a, c.b), c.same) << c.a << " / " << c.b;
}
