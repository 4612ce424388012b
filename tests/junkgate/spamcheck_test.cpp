#include "junkgate/spamcheck.h"

#include <gtest/gtest.h>

#include "junkgate/settings.h"
#include "platform/fs.h"
#include "platform/ini.h"
#include "platform/path.h"
#include "platform/text.h"
#include "support/tempdir.h"

using namespace junkgate;

namespace {

TEST(TypicalSpam, Verdicts) {
  struct Case {
    std::string subject;
    bool spam;
  } cases[] = {
      {"Movie [5/3]", true},
      {"Movie [3/5]", false},  // the group goes and 'Movie ' ends with a blank
      {"[6/4] Movie", true},   // a count at the very start
      {"Holiday 2004", true},
      {"Holiday 204", false},
      {"Holiday 2004 ", false},
      {"Holiday 2004 [1/2]", false},
      {"Holiday 2004[1/2]", true},  // ends in 2004 once the group is removed
      {"Movie (2/0)", false},       // total 0: no valid count, ends with ")"
      {"Movie [x/3]", false},
      {"Movie [ 7 / 5 ]", true},  // blanks inside the brackets are ignored
      {"Movie [\t7\t/\t5\t]", true},
      {"Show [1/5] extra [cd]", false},  // '[cd]' has no "/": the search goes on to '[1/5]'
      {"Show 1/5]", false},              // no opening bracket before the "/"
      {"1234", true},
      {"", false},
      {"]", false},
      {"/]", false},
      {"[/]", false},
      {"[5/3)", false},  // brackets must match
      {"(5/3)", true},
      {"a [9/8] b [1/2]", false},  // only the last group with "/" is read
      {"a [1/2] b [9/8]", true},
      {"Movie [5/3] (cd)", true},
      {"Movie [-1/3] 12345", true},      // invalid count, the digits decide
      {"Movie [99999999999/3]", false},  // out of range reads as not a number
      {"Movie [+5/3]", true},
      {"abc [1/2]9999", true},
      {std::string(65536, '9'), true},
      {std::string(65536, ' ') + "]", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTypicalSpam(c.subject, {}), c.spam) << c.subject;
}

TEST(TypicalSpam, TrailBytesAreNeverBrackets) {
  auto cp = [](const char8_t* s) { return platform::Utf8ToCp932(s); };
  // "ー" is 0x81 0x5B: its trail byte must not open the group, so the part reads
  // "ムービー 5", which is no number.
  EXPECT_FALSE(IsTypicalSpam(cp(u8"[ムービー 5/3]"), {}));
  EXPECT_TRUE(IsTypicalSpam(cp(u8"ムービー [5/3]"), {}));
  EXPECT_FALSE(IsTypicalSpam(cp(u8"ムービー [3/5]"), {}));
  // "‐" is 0x81 0x5D, the byte of "]".
  EXPECT_TRUE(IsTypicalSpam(cp(u8"ムービー [5/3]‐"), {}));
  const PartCount count = FindLastPartCount(cp(u8"表 [2/9]"));
  EXPECT_TRUE(count.Valid);
  EXPECT_EQ(count.Part, 2);
  EXPECT_EQ(count.Total, 9);
  // A lone lead byte at the end is harmless.
  EXPECT_TRUE(IsTypicalSpam("Movie [5/3]\x83", {}));
}

TEST(TypicalSpam, SwitchesDisableTheirTests) {
  struct Case {
    const char* subject;
    bool count_on, digit_on, spam;
  } cases[] = {
      {"Movie [5/3]", false, true, false},        {"Movie [5/3]", true, false, true},
      {"Holiday 2004", true, false, false},       {"Holiday 2004", false, true, true},
      {"Holiday 2004[1/2]", false, true, true},  // the group still goes before the digit test
      {"Holiday 2004[5/3]", false, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsTypicalSpam(c.subject, {c.count_on, c.digit_on}), c.spam) << c.subject;
}

TEST(JunkgateSettings, LoadsWithDefaultsAndSavesBothKeys) {
  TempDir dir;
  const std::string path = dir / "plugin.ini";
  JunkgateSettings s{false, false};
  EXPECT_TRUE(LoadJunkgateSettings(path, s));  // a missing file leaves the switches alone
  EXPECT_FALSE(s.DivideCountCheck);

  ASSERT_TRUE(platform::WriteWholeFile(path, "[Other]\r\nk=v\r\n[antispam]\r\ndigitcheck=0\r\n"));
  s = {};
  EXPECT_TRUE(LoadJunkgateSettings(path, s));
  EXPECT_TRUE(s.DivideCountCheck);  // missing key: on
  EXPECT_FALSE(s.DigitCheck);

  s = {false, true};
  ASSERT_TRUE(SaveJunkgateSettings(path, s));
  platform::IniImage ini(path);
  ASSERT_TRUE(ini.Load());
  EXPECT_EQ(ini.ReadString("AntiSPAM", "DivideCountCheck", ""), "0");
  EXPECT_EQ(ini.ReadString("AntiSPAM", "DigitCheck", ""), "1");
  EXPECT_EQ(ini.ReadString("Other", "k", ""), "v");
}

TEST(JunkgateSettings, BadFilesNeverCrash) {
  TempDir dir;
  const std::string path = dir / "plugin.ini";
  const std::string contents[] = {"", std::string("\0\xff\x81[AntiSPAM\0]=\r", 15),
                                  "[AntiSPAM]\r\nDigitCheck=yes\r\nDigitCheck=0\r\n"};
  for (const auto& text : contents) {
    ASSERT_TRUE(platform::WriteWholeFile(path, text));
    JunkgateSettings s;
    EXPECT_TRUE(LoadJunkgateSettings(path, s));
    EXPECT_TRUE(s.DivideCountCheck);
    EXPECT_TRUE(s.DigitCheck);  // not a number, and the first duplicate wins
  }
}

TEST(JunkgateSettings, SaveIntoMissingFolderFails) {
  TempDir dir;
  EXPECT_FALSE(SaveJunkgateSettings(dir / "missing" + platform::PathDelim + "plugin.ini", {}));
}

}  // namespace
