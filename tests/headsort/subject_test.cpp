#include "headsort/subject.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/text.h"
#include "regex/compiledregex.h"

using namespace headsort;

namespace {

std::string Cp(const char8_t* utf8) {
  return platform::Utf8ToCp932(utf8);
}

const THeadsortExpressions& Expressions() {
  static const THeadsortExpressions expressions;
  return expressions;
}

std::string Clean(const std::string& subject, const HeadsortSettings& settings = {},
                  const std::string& file_name = "") {
  return CleanSubject(subject, file_name, settings, &Expressions());
}

HeadsortSettings AllOn() {
  return {true, true, true, true, true, true, true, true};
}

HeadsortSettings AllOff() {
  return {false, false, false, false, false, false, false, false};
}

TEST(CleanSubject, StartValuesOnTypicalSubjects) {
  struct Case {
    const char* subject;
    const char* file;
    const char* cleaned;
  } cases[] = {
      {"Holiday pics [01/12] - \"beach.jpg\" yEnc (1/3) 1234 bytes", "beach.jpg",
       "Holiday pics - yEnc"},
      {"", "", "No Subject"},
      {" \t\r\n ", "", "No Subject"},
      {"[1/2] 12345", "", "No Subject"},  // nothing left once cleaned
      {"a (1/2) b [3/4]", "", "a b"},
      {"a [1/[2/3]2] b", "", "a b"},  // a removal that joins a new count removes that too
      {"a ( 1 , 2 ) b", "", "a b"},
      {"x 15 KB y", "", "x y"},
      {"x15KBy", "", "x15KBy"},       // not free-standing
      {"x 15kb 20kb", "", "x 20kb"},  // only the first free-standing size
      {"x15kb 20kb", "", "x15kb"},    // the first is passed over, the second goes
      {"x (2.5 MB) y", "", "x (2.5 MB) y"},
      {"x [15 kb] y", "", "x [] y"},
      {"10 KB and 200 Bytes x", "", "10 KB and x"},  // a byte size ends the size step
      {"part 2 KBYTES more", "", "part more"},
      {"Episode 12 ", "", "Episode"},
      {"file01", "", "file"},
      {"say \"hi\" 'there'", "", "say hi there"},
      {"Photos BEACH.JPG end", "beach.jpg", "Photos end"},
      {"a.jpg a.jpg", "A.JPG", "a.jpg"},           // the first occurrence only
      {"Pics (01 of 10)", "", "Pics (01 of 10)"},  // set numbers stay unless asked
      {"Show [2004] x", "", "Show [2004] x"},      // so do bracketed numbers
      {"a  \t b", "", "a b"},
      {"a\tb", "", "a\tb"},
      {"a test", "", "a test"},
  };
  for (const auto& c : cases) EXPECT_EQ(Clean(c.subject, {}, c.file), c.cleaned) << c.subject;
}

TEST(CleanSubject, EachSwitchOnItsOwn) {
  struct Case {
    bool HeadsortSettings::*on;
    const char* subject;
    const char* cleaned;
  } cases[] = {
      {&HeadsortSettings::RemoveFileName, "pics a.jpg (1/2)", "pics (1/2)"},
      {&HeadsortSettings::RemoveyEnc, "pics YENC yEnc (1/2)", "pics yEnc (1/2)"},
      {&HeadsortSettings::RemoveDivCount, "pics [1/2] 3", "pics 3"},
      {&HeadsortSettings::RemoveFileSize, "pics 3 KB \"x\"", "pics \"x\""},
      {&HeadsortSettings::RemoveQuoter, "pics \"x\" 'y' 3", "pics x y 3"},
      {&HeadsortSettings::RemoveOf, "Pics (01 of 10)", "Pics"},
      {&HeadsortSettings::RemoveOf, "Profile", "Prile"},  // inside a word too
      {&HeadsortSettings::RemoveOf, "of of", "of"},       // the first match only
      {&HeadsortSettings::RemoveParenthesis, "Show [2004] (12) () x", "Show x"},
      {&HeadsortSettings::RemoveNumberAtLast, "Show 2004 \t 7", "Show"},
  };
  for (const auto& c : cases) {
    HeadsortSettings s = AllOff();
    s.*c.on = true;
    EXPECT_EQ(CleanSubject(c.subject, "a.jpg", s, &Expressions()), c.cleaned) << c.subject;
  }
  EXPECT_EQ(Clean("pics  a.jpg [1/2] 3 KB \"x\" 12", AllOff(), "a.jpg"),
            "pics a.jpg [1/2] 3 KB \"x\" 12");
}

TEST(CleanSubject, NothingRemovedStartsInsideADoubleByteCharacter) {
  struct Case {
    bool HeadsortSettings::*on;
    std::string subject;
    std::string file;
    std::string cleaned;
  } cases[] = {
      // "ー" is 0x81 0x5B: its second byte reads as "[".
      {&HeadsortSettings::RemoveDivCount, Cp(u8"データー1/2] [3/4]"), "", Cp(u8"データー1/2]")},
      {&HeadsortSettings::RemoveParenthesis, Cp(u8"(スーパー) [2004]"), "", Cp(u8"(スーパー)")},
      // "バ" is 0x83 0x6F, an "o".
      {&HeadsortSettings::RemoveOf, Cp(u8"バf x of 2"), "", Cp(u8"バf x")},
      // "テ" is 0x83 0x65, an "e".
      {&HeadsortSettings::RemoveFileName, Cp(u8"テxt ext"), "EXT", Cp(u8"テxt")},
      // A size after "ー" does not stand after "[".
      {&HeadsortSettings::RemoveFileSize, Cp(u8"ー15KB x [15KB]"), "", Cp(u8"ー15KB x []")},
      {&HeadsortSettings::RemoveFileSize, Cp(u8"写真 15KB x"), "", Cp(u8"写真 x")},
  };
  for (const auto& c : cases) {
    HeadsortSettings s = AllOff();
    s.*c.on = true;
    EXPECT_EQ(CleanSubject(c.subject, c.file, s, &Expressions()), c.cleaned)
        << platform::Cp932ToUtf8(c.subject);
  }
}

TEST(CleanSubject, WithoutExpressionsTheirStepsAreSkipped) {
  EXPECT_EQ(CleanSubject("\"a\" (1/2) 3 KB [7] 12", "", AllOn(), nullptr), "a (1/2) 3 KB [7]");
}

// Subjects the JIT and the interpreter must clean alike, realistic ones and hostile ones.
std::vector<std::string> Corpus() {
  std::vector<std::string> subjects = {
      "Holiday pics [01/12] - \"beach.jpg\" yEnc (1/3) 1234 bytes",
      "Some.Show.S01E02.720p [12/45] - \"file.part12.rar\" 50.00 MB yEnc (001/137)",
      "(01 of 10) Collection - \"pack.zip\" 1.5 KB (3/4)",
      "[2004] Album (12) - 07 - Track.mp3 (1/1) 9 kByte",
      Cp(u8"[アニメ] スーパー(ー) 第12話 「テスト」 [01/20] - \"ep12.mkv\" yEnc (1/99)"),
      "x 15kb 20kb [15 kb] 1.5MB 3 Bytes",
      std::string(65536, ' '),
      std::string(65536, '7') + "xk 12 KB",
      std::string(2000, '1') + ".5 KB",
      std::string(32768, '[') + std::string(32768, '1'),
      std::string(65535, 'a') + "\x81",
  };
  std::mt19937 rng(12);
  for (int i = 0; i < 200; ++i) {
    std::string s(rng() % 300, '\0');
    for (char& c : s) c = "0123456789 \t[](),/.ofkbKBytes\"'\x81\x83[]"[rng() % 35];
    subjects.push_back(s);
  }
  return subjects;
}

TEST(CleanSubject, InterpreterAndJitAgree) {
  const THeadsortExpressions interpreter(false);
  for (const HeadsortSettings& s : {HeadsortSettings{}, AllOn()})
    for (const std::string& subject : Corpus())
      EXPECT_EQ(CleanSubject(subject, "file.part12.rar", s, &interpreter),
                CleanSubject(subject, "file.part12.rar", s, &Expressions()))
          << platform::Cp932ToUtf8(subject.substr(0, 80));
}

TEST(CleanSubject, HostileSubjectsGiveAnAnswer) {
  const std::string binary = [] {
    std::string s(65536, '\0');
    std::mt19937 rng(7);
    for (char& c : s) c = static_cast<char>(rng() % 255 + 1);  // no NUL
    return s;
  }();
  for (const std::string& subject : {binary, std::string(65536, '1') + "x KB",
                                     std::string(65536, '(') + "1/2)", std::string("abc\x81")}) {
    const std::string cleaned = Clean(subject, AllOn(), "x");
    EXPECT_FALSE(cleaned.empty());
    EXPECT_LE(cleaned.size(), subject.size());
  }
  EXPECT_EQ(Clean("abc\x81"), "abc\x81");  // a lone lead byte at the end stays
  EXPECT_EQ(Clean(std::string(65536, ' ')), "No Subject");
}

// The removals as they were first written: search from the start, pass over a match that
// begins inside a character, remove the first one that does not, and (for every count)
// search again from the start. Quadratic, and plainly what the expression says.
std::string RemoveByExpression(const regex::CompiledRegex& re, std::string text, bool every) {
  regex::MatchData match(2);
  for (std::size_t from = 0; from <= text.size();) {
    if (re.Execute(text, from, match) <= 1) break;
    const std::size_t begin = match.Start(1), end = match.End(1);
    if (platform::IsTrailByteAt(text, begin)) {
      from = begin + 1;
    } else {
      text.erase(begin, end - begin);
      if (!every || end == begin) break;
      from = 0;
    }
  }
  return text;
}

// The steps that remove counts and set numbers read the subject once; they must remove
// exactly what searching with their expressions removes. Small random subjects made of
// brackets, digits, separators, every kind of blank, "of" in both cases, lead bytes (the
// second byte of a character may be "[" or "o"), pieces of counts that join when what
// stands between them goes, and now and then any byte.
TEST(CleanSubject, CountsAndSetNumbersRemovedAsTheirExpressionsFindThem) {
  const THeadsortExpressions interpreter(false);
  struct Step {
    THeadsortExpressions::Role role;
    bool HeadsortSettings::*on;
    bool every;
  } steps[] = {{THeadsortExpressions::kDivCount, &HeadsortSettings::RemoveDivCount, true},
               {THeadsortExpressions::kBracketedNumber, &HeadsortSettings::RemoveParenthesis, true},
               {THeadsortExpressions::kSetNumber, &HeadsortSettings::RemoveOf, false}};
  const char* const pieces[] = {"[",   "(",  "]",   ")",  "/",  ",",    "1",    "23",
                                " ",   "\t", "\v",  "\r", "\n", "\x81", "\x83", "x",
                                "[1/", "2]", "(3,", "4)", "o",  "O",    "f",    "of"};
  std::mt19937 rng(33);
  for (int n = 0; n < 3000; ++n) {
    std::string subject;
    for (int k = rng() % 24; k > 0; --k) {
      if (rng() % 10 == 0)
        subject += static_cast<char>(rng() % 256);
      else
        subject += pieces[rng() % std::size(pieces)];
    }
    for (const Step& step : steps) {
      HeadsortSettings only = AllOff();
      only.*step.on = true;
      for (const THeadsortExpressions* e : {&Expressions(), &interpreter}) {
        // The rest of the clean-up (blanks, trimming) done alike on both sides.
        const std::string expected = CleanSubject(
            RemoveByExpression(*e->Get(step.role), subject, step.every), "", AllOff(), e);
        ASSERT_EQ(CleanSubject(subject, "", only, e), expected)
            << platform::Cp932ToUtf8(subject) << " role " << step.role;
      }
    }
  }
}

// Subjects that once took minutes: each removal of a count searched again from the start,
// and the interpreter tried the set number at every digit of a long run.
TEST(CleanSubject, HostileSubjectsAreCleanedInOneReading) {
  const std::string counts = [] {
    std::string s;
    while (s.size() < 1024 * 1024) s += "[1/2]";
    return s;
  }();
  std::string nested, brackets;
  for (int i = 0; i < 100000; ++i) nested += "[1/";
  nested += "[1/2]";
  for (int i = 0; i < 100000; ++i) nested += "2]";
  for (int i = 0; i < 300000; ++i) brackets += '(';
  for (int i = 0; i < 300000; ++i) brackets += ')';
  std::string after_text(512 * 1024, 'x');
  for (int i = 0; i < 100000; ++i) after_text += "(1/2)";
  const std::string digits = std::string(1024 * 1024, '1') + "o f";
  struct Case {
    const std::string& subject;
    std::string cleaned;
  } cases[] = {
      {counts, "No Subject"},                      // 1 MiB of "[1/2]"
      {nested, "No Subject"},                      // every removal joins the next count
      {brackets, "No Subject"},                    // "()" inside "()" inside ...
      {after_text, std::string(512 * 1024, 'x')},  // the counts after half a MiB of text
      {digits, digits},                            // digits, then "o" without "f"
  };
  const THeadsortExpressions interpreter(false);
  for (const auto& c : cases) {
    EXPECT_EQ(Clean(c.subject, AllOn()), c.cleaned) << c.subject.substr(0, 20);
    EXPECT_EQ(CleanSubject(c.subject, "", AllOn(), &interpreter), c.cleaned)
        << c.subject.substr(0, 20);
  }
}

TEST(SubjectRule, CutsToTheCapacityWithoutSplittingACharacter) {
  const std::string subject = Cp(u8"日本語テキスト");
  struct Case {
    int32_t capacity;
    int32_t result;
    std::string written;
  } cases[] = {
      {4, 1, Cp(u8"日本")}, {5, 1, Cp(u8"日本")},  // the fifth byte starts "語"
      {1, 0, ""},  // the first character does not fit: nothing written, so 0
      {100, 1, subject},    {0, 0, ""},           {-1, 0, ""},
  };
  for (const auto& c : cases) {
    std::string buffer(120, 'Z');
    EXPECT_EQ(SubjectRule(subject, "", {}, &Expressions(), buffer.data(), c.capacity), c.result);
    // The rest of the buffer stays as it was: no terminator is added.
    EXPECT_EQ(buffer, c.written + std::string(120 - c.written.size(), 'Z')) << c.capacity;
  }
  EXPECT_EQ(SubjectRule(subject, "", {}, &Expressions(), nullptr, 10), 0);
  // Half a character at the end of the subject is not handed over.
  std::string buffer(8, 'Z');
  EXPECT_EQ(SubjectRule("abc\x81", "", {}, &Expressions(), buffer.data(), 100), 1);
  EXPECT_EQ(buffer, "abcZZZZZ");
  EXPECT_EQ(SubjectRule("\x81", "", {}, &Expressions(), buffer.data(), 100), 0);
}

TEST(InitialLetterRule, OneCharacterAndTheCapacityHeld) {
  struct Case {
    std::string subject;
    int32_t capacity;
    int32_t result;
    std::string written;  // then 'Z's up to the buffer's end
  } cases[] = {
      {"apple", 260, 1, std::string("a\0\0", 3)},
      {"", 260, 1, std::string("N\0\0", 3)},  // from "No Subject"
      {"[1/2] zebra", 260, 1, std::string("z\0\0", 3)},
      {Cp(u8"日本"), 260, 1, Cp(u8"日") + '\0'},
      {"a" + Cp(u8"日本"), 3, 1, std::string("a\0\0", 3)},
      // Below 3 bytes only what fits, and never half a character.
      {"apple", 2, 1, std::string("a\0", 2)},
      {"apple", 1, 1, "a"},
      {Cp(u8"日本"), 2, 1, Cp(u8"日")},
      {Cp(u8"日本"), 1, 0, ""},
      // Half a character is no initial, alone or before a byte it makes nothing with.
      {"\x83", 260, 0, ""},
      {"\x83 x", 260, 0, ""},
      {"a\x83", 260, 1, std::string("a\0\0", 3)},
      {"apple", 0, 0, ""},
      {"apple", -5, 0, ""},
  };
  for (const auto& c : cases) {
    std::string buffer(8, 'Z');
    EXPECT_EQ(InitialLetterRule(c.subject, "", {}, &Expressions(), buffer.data(), c.capacity),
              c.result)
        << platform::Cp932ToUtf8(c.subject) << " " << c.capacity;
    EXPECT_EQ(buffer, c.written + std::string(8 - c.written.size(), 'Z'))
        << platform::Cp932ToUtf8(c.subject) << " " << c.capacity;
  }
  EXPECT_EQ(InitialLetterRule("apple", "", {}, &Expressions(), nullptr, 3), 0);
}

}  // namespace
