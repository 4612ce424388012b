#include "regsort/pcreman.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "crclist/errors.h"
#include "platform/fs.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "regex/compiledregex.h"
#include "support/tempdir.h"

using namespace crclist;
using namespace regsort;

namespace {

std::string Cp(const char8_t* utf8) {
  return platform::Utf8ToCp932(utf8);
}

TEST(TPCRE, ApplyMatchesAndExpands) {
  struct Case {
    std::string pattern;
    std::string format;
    std::string text;
    std::string result;
  } cases[] = {
      {"disk", "[$1]", "disk", ""},  // no capturing parentheses: nothing, even on a match
      {"(disk)", "[$1]", "disk", "[disk]"},
      {"(DISK)", "$1", "xdiskx", "disk"},  // without regard to case
      {"(disk)(xy)", "$1-$2", "diskxy", "disk-xy"},
      {"(disk)(xy)", "$2$1", "diskxy", "xydisk"},
      {"(disk)(xy)", "$3", "diskxy", ""},
      {"(a)|(b)", "[$1]", "b", "[]"},     // a subpattern that took no part
      {"(a*)(b)", "<$1$2>", "b", "<b>"},  // one that matched the empty text
      {"(a)?(b)", "x", "b", "x"},         // only subpattern 2 set: still a result
      {"(a)?b", "x", "b", ""},            // no subpattern set: no result
      {"(disk)", "\\$1", "disk", "$1"},
      {"(disk)", "\\\\", "disk", "\\"},
      {"(disk)", "$0$a$", "disk", "$0$a$"},
      {"(disk)", "a\\", "disk", "a"},     // a final backslash goes
      {"(\\$1)", "$1$1", "x$1", "$1$1"},  // inserted text is not scanned again
      {"(disk)", "", "disk", ""},
      {"(disk)", "$1", "tape", ""},
      {"(", "$1", "(", ""},  // does not compile
      {"(.*)", "a$1b", "", "ab"},
      // Every 0x5C is an escape, also as the second byte of "ソ" (0x83 0x5C).
      {"(disk)", Cp(u8"ソx"), "disk", "\x83x"},
      {"(disk)", Cp(u8"ソ") + "\\$1", "disk", Cp(u8"ソ") + "disk"},
      // Byte mode: "ａ" and "Ａ" are different bytes, not letters of one case.
      {"(" + Cp(u8"ａ") + ")", "$1", Cp(u8"Ａ"), ""},
      {"(.)", "$1", Cp(u8"日本"), "\x93"},
  };
  for (const auto& c : cases) {
    const TPCRE entry(c.pattern, c.format);
    EXPECT_EQ(entry.Apply(c.text), c.result) << c.pattern << " / " << c.format << " / " << c.text;
  }
}

TEST(TPCRE, CompilesOnceAndAgainAfterAssign) {
  TPCRE entry("(a)", "$1");
  EXPECT_FALSE(entry.Compiled());
  EXPECT_EQ(entry.Apply("a"), "a");
  EXPECT_TRUE(entry.Compiled());
  entry.Assign("(b", "$1");
  EXPECT_FALSE(entry.Compiled());
  EXPECT_FALSE(entry.Broken());
  EXPECT_EQ(entry.Apply("b"), "");
  // The failure is remembered: later articles do not compile the pattern again.
  EXPECT_FALSE(entry.Compiled());
  EXPECT_TRUE(entry.Broken());
  EXPECT_EQ(entry.Apply("b"), "");
  EXPECT_TRUE(entry.Broken());
  entry.Assign("(b)", "<$1>");
  EXPECT_FALSE(entry.Broken());
  EXPECT_EQ(entry.GetPattern(), "(b)");
  EXPECT_EQ(entry.GetFormat(), "<$1>");
  EXPECT_EQ(entry.Apply("b"), "<b>");
}

// Blank-separated words of one to eight letters, `size` bytes in all, then a bracket that
// holds no part count: every start position of "(\w+(?: \w+)*) \[\d+/\d+\]" walks
// the words to the end and backtracks over them.
std::string WordsWithoutCount(std::size_t size) {
  std::string text;
  uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  while (text.size() < size) {
    for (uint32_t n = 1 + next() % 8; n > 0; --n) text += static_cast<char>('a' + next() % 26);
    text += ' ';
  }
  text.resize(size);
  return text + " [x/y]";
}

// Tables that held a host thread for minutes on one article: the library counts its
// match limit afresh at every start position, so only a bound on the whole search helps.
TEST(TPCRE, HostileTablesGiveUpOnceAndSaySo) {
  struct Case {
    std::string pattern;
    std::string text;
  } cases[] = {
      {R"((\w+(?: \w+)*) \[\d+/\d+\])", WordsWithoutCount(64 * 1024)},
      {"((?:a|b)*)(?:c|d)", std::string(100000, 'a')},
  };
  for (const auto& c : cases) {
    TPCREManager table;
    table.Add(c.pattern, "$1", TMatchTarget::kSubject);
    table.Add("^(.)", "next", TMatchTarget::kSubject);  // the table goes on after it
    std::vector<std::string> reported;
    const TGaveUpReport report = [&](const TPCRE& entry) {
      reported.push_back(entry.GetPattern());
    };
    TMatchTarget t;
    t.Subject = c.text;
    EXPECT_EQ(table.Match(t, 0, report), "next") << c.pattern;
    EXPECT_EQ(table.Match(t, 0, report), "next") << c.pattern;
    EXPECT_TRUE(table.Item(0).GaveUp());
    EXPECT_FALSE(table.Item(1).GaveUp());
    EXPECT_EQ(reported, std::vector<std::string>{c.pattern});  // once, however often
  }
}

// Bounded, a search is cut into passes over ever more start positions; what it finds must
// be what the library's own search finds, wherever the match starts, with either engine.
// (The budget here is ample for the texts: how much the entries may do is not the point.)
TEST(WholeSearch, FindsWhatAnUnboundedSearchFinds) {
  const char* patterns[] = {
      R"(\[(\d+)/(\d+)\])",  // the first of two counts
      R"((\w+) \[)",
      R"(\G(x+))",  // \G holds at the search's start only
      R"(^(x+)$)",
      R"((y)?$)",         // an empty match at the end
      R"((*COMMIT)(y))",  // no match: it may not move on
      R"((x)(*SKIP)z|(x)y)",
  };
  const regex::MatchLimits bounded = {
      .Interpreter = 10'000'000, .Jit = 10'000'000, .WholeSearch = true};
  // Around the end of the first pass (4,096 start positions) and far beyond it.
  for (std::size_t before : {std::size_t(0), std::size_t(4094), std::size_t(4095),
                             std::size_t(4096), std::size_t(70000)}) {
    const std::string text = std::string(before, 'x') + "ab [3/4] xy [5/6] xz";
    for (const char* pattern : patterns) {
      for (bool jit : {true, false}) {
        const auto plain = regex::CompiledRegex::Compile(pattern, {}, jit);
        const auto cut = regex::CompiledRegex::Compile(pattern, bounded, jit);
        ASSERT_TRUE(plain && cut) << pattern;
        regex::MatchData expected(4), got(4);
        const int rc = plain->Execute(text, 0, expected);
        ASSERT_EQ(cut->Execute(text, 0, got), rc) << pattern << " " << before << " " << jit;
        for (int n = 0; n < rc; ++n) {
          EXPECT_EQ(got.Start(n), expected.Start(n)) << pattern << " " << before;
          EXPECT_EQ(got.End(n), expected.End(n)) << pattern << " " << before;
        }
      }
    }
  }
}

TEST(TPCRE, FirstUseFromManyThreadsAtOnce) {
  const TPCRE entry("([a-z]+)([0-9]+)", "$2$1");
  std::vector<std::thread> threads;
  std::vector<std::string> results(8);
  for (std::size_t i = 0; i < results.size(); ++i)
    threads.emplace_back([&, i] { results[i] = entry.Apply("abc123"); });
  for (auto& t : threads) t.join();
  for (const auto& r : results) EXPECT_EQ(r, "123abc");
}

// The library tries only the start positions whose byte can begin a match; the budget is
// theirs. A pattern tried at every position of the same text gets far less each.
TEST(WholeSearch, SharesGoToThePositionsTheLibraryTries) {
  const regex::MatchLimits tight = {.Interpreter = 100'000, .Jit = 100'000, .WholeSearch = true};
  const std::string text = std::string(70000, 'x') + "[3/4]";
  for (bool jit : {true, false}) {
    regex::MatchData match(3);
    const auto brackets = regex::CompiledRegex::Compile(R"(\[(\d+)/(\d+)\])", tight, jit);
    EXPECT_EQ(brackets->Execute(text, 0, match), 3) << jit;
    EXPECT_EQ(match.Start(1), 70001u);
    const auto everywhere = regex::CompiledRegex::Compile(R"([x\[](\d+)/(\d+)\])", tight, jit);
    EXPECT_TRUE(regex::CompiledRegex::GaveUp(everywhere->Execute(text, 0, match))) << jit;
  }
}

TEST(ExpandFormat, OffsetsOutsideTheTextInsertNothing) {
  const CapturedText groups[] = {{0, 4}, {2, 9}, {3, 1}, {1, 3}};
  EXPECT_EQ(ExpandFormat("[$1|$2|$3|$4]", "abcd", groups), "[||bc|]");
}

TEST(TPCREManager, MatchPoliciesAndTargets) {
  TPCREManager table;
  table.Add("(x)", "", TMatchTarget::kSubject);        // empty output: nothing
  table.Add("nothing", "$1", TMatchTarget::kSubject);  // no parentheses: nothing
  table.Add("(zzz)", "$1", TMatchTarget::kSubject);    // no match: nothing
  table.Add("(x)", "$1", TMatchTarget::kSubject);
  table.Add("(y)", "$1", TMatchTarget::kGroupAlias);
  TMatchTarget t;
  t.Subject = "x";
  t.GroupAlias = "y";
  EXPECT_EQ(table.Match(t, 0), "x");
  EXPECT_EQ(table.Match(t, 1), "xy");
  EXPECT_EQ(table.Match(t, 5), "xy");
  EXPECT_EQ(TPCREManager().Match(t, 0), "");

  // Each target number selects its text; any other number the empty text.
  TPCREManager targets;
  for (int32_t target : {0, 1, 2, 3, 4, 7, -1}) targets.Add("(.*)", "<$1>", target);
  const TMatchTarget texts = {"g", "a", "s", "f", "n"};
  EXPECT_EQ(targets.Match(texts, 1), "<g><a><s><f><n><><>");
  TPCREManager seven;
  seven.Add("(.*)", "a$1b", 7);
  EXPECT_EQ(seven.Match(texts, 0), "ab");
  EXPECT_EQ(TargetCaption(TMatchTarget::kSubject), Cp(u8"サブジェクト"));
  EXPECT_EQ(TargetCaption(5), "");
}

TEST(TPCREManager, EditsAndTheirBounds) {
  TPCREManager table;
  EXPECT_EQ(table.Add("(a)", "1", 0), 0);
  EXPECT_EQ(table.Add("(b)", "2", 2), 1);
  EXPECT_EQ(table.Add("(c)", "3", 4), 2);
  table.Exchange(0, 2);
  EXPECT_EQ(table.Item(0).GetPattern(), "(c)");
  EXPECT_EQ(table.Target(0), 4);
  EXPECT_EQ(table.Target(2), 0);
  table.SetTarget(1, 3);
  EXPECT_EQ(table.Target(1), 3);
  table.Delete(3);  // not below the count: ignored
  table.Delete(1);
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(table.Item(1).GetPattern(), "(a)");

  auto message = [](auto call) {
    try {
      call();
    } catch (const EListError& e) {
      return std::string(e.what());
    }
    return std::string("<none>");
  };
  EXPECT_EQ(message([&] { table.Item(2); }), "Get:Out of bounds");
  EXPECT_EQ(message([&] { table.Target(-1); }), "GetTag:Out of bounds");
  EXPECT_EQ(message([&] { table.SetTarget(2, 0); }), "SetTag:Out of bounds");
  EXPECT_EQ(message([&] { table.Exchange(1, 1); }), "Exchange: Out of bounds");
  EXPECT_EQ(message([&] { table.Delete(-1); }), "Get:Out of bounds");
  EXPECT_EQ(table.Count(), 2);
}

class TableFile : public ::testing::Test {
 protected:
  TempDir dir;
  std::string path = dir / "pcretable";
};

TEST_F(TableFile, SaveReplacesEverySectionAndLoadAppends) {
  std::string old;
  for (int i = 0; i < 5; ++i) old += "[" + std::to_string(i) + "]\r\nPattern=old\r\n";
  ASSERT_TRUE(platform::WriteWholeFile(path, old));
  TPCREManager table;
  table.Add(" (a) ", "\"$1\"", 2);  // blanks and quotes at the ends survive the file
  table.Add(Cp(u8"(日本)"), Cp(u8"ソ\\$1"), 4);
  table.SaveToFile(path);
  EXPECT_EQ(platform::ReadWholeFile(path).value(),
            "[0]\r\nPattern=\" (a) \"\r\nFormat=\"\"$1\"\"\r\nTarget=2\r\n"
            "[1]\r\nPattern=" +
                Cp(u8"(日本)") + "\r\nFormat=" + Cp(u8"ソ\\$1") + "\r\nTarget=4\r\n");

  TPCREManager loaded;
  loaded.LoadFromFile(path);
  loaded.LoadFromFile(path);  // appended, not replaced
  ASSERT_EQ(loaded.Count(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(loaded.Item(i).GetPattern(), table.Item(i % 2).GetPattern());
    EXPECT_EQ(loaded.Item(i).GetFormat(), table.Item(i % 2).GetFormat());
    EXPECT_EQ(loaded.Target(i), table.Target(i % 2));
    EXPECT_FALSE(loaded.Item(i).Compiled());  // loading compiles nothing
  }
}

TEST_F(TableFile, HandEditedFilesLoadWhatTheyCan) {
  ASSERT_TRUE(platform::WriteWholeFile(path,
                                       "; comment\r\n[z]\r\ntarget=3\r\npattern=(p)\r\n"
                                       "[ 7 ]\r\nTarget=x2\r\nFormat=<$1>\r\n"
                                       "[2]\r\nPattern=(unclosed\r\nFormat=$1\r\nTarget=2\r\n"
                                       "[3]\r\nPattern=(s)\r\nFormat=[$1]\r\nTarget=2\r\n"
                                       "[4]\r\nTarget=99999999999\r\n"));
  TPCREManager table;
  table.LoadFromFile(path);
  ASSERT_EQ(table.Count(), 5);
  EXPECT_EQ(table.Item(0).GetPattern(), "(p)");  // key names without regard to case
  EXPECT_EQ(table.Item(0).GetFormat(), "");
  EXPECT_EQ(table.Target(0), 3);
  EXPECT_EQ(table.Item(1).GetPattern(), "");
  EXPECT_EQ(table.Target(1), 0);  // not a number
  EXPECT_EQ(table.Target(4), 0);  // out of range
  // The entry that does not compile yields nothing; the table goes on.
  TMatchTarget t;
  t.Subject = "s";
  EXPECT_EQ(table.Match(t, 0), "[s]");
}

TEST_F(TableFile, MissingUnreadableAndUnwritableFiles) {
  TPCREManager table;
  table.LoadFromFile(dir / "missing");
  EXPECT_EQ(table.Count(), 0);
  ASSERT_TRUE(platform::CreateDir(path));  // a folder in the file's place
  EXPECT_THROW(table.LoadFromFile(path), EFOpenError);
  EXPECT_THROW(table.SaveToFile(path), EFOpenError);
  table.Add("(a)", "$1", 0);
  EXPECT_THROW(table.SaveToFile(dir / "no" + platform::PathDelim + "pcretable"), EFCreateError);
}

TEST_F(TableFile, TenThousandSections) {
  std::string text;
  for (int i = 0; i < 10000; ++i)
    text += "[" + std::to_string(i) + "]\r\nPattern=(" + std::to_string(i) +
            ")\r\nFormat=$1\r\nTarget=2\r\n";
  ASSERT_TRUE(platform::WriteWholeFile(path, text));
  TPCREManager table;
  table.LoadFromFile(path);
  ASSERT_EQ(table.Count(), 10000);
  EXPECT_EQ(table.Item(9999).GetPattern(), "(9999)");
  TMatchTarget t;
  t.Subject = "9999";
  EXPECT_EQ(table.Match(t, 0), "9");  // "(9)" is the first entry that matches
  table.SaveToFile(path);
  EXPECT_EQ(platform::ReadWholeFile(path).value(), text);
}

}  // namespace
