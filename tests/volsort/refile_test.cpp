// The re-filing rule: the tally and its order, the folder and series steps, and the move
// with the removal of the folders it empties.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"
#include "support/tempdir.h"
#include "volsort/refile.h"

using namespace volsort;
using ::testing::ElementsAre;

namespace {

// A path written with '/' in the platform's delimiter.
std::string P(std::string path) {
  std::replace(path.begin(), path.end(), '/', platform::PathDelim);
  return path;
}

std::string Cp932(std::u8string_view utf8) {
  return platform::Utf8ToCp932(utf8);
}

TEST(Tally, QuickSortDecidesAmongEqualCounts) {
  // Categories "A", "B", ... with these hits; the order the sort leaves them in.
  struct Case {
    std::vector<int> hits;
    std::string order;
  } cases[] = {
      {{1}, "A"},
      {{1, 1}, "BA"},
      {{1, 2}, "BA"},
      {{2, 1}, "AB"},
      {{1, 1, 1}, "CBA"},
      {{1, 1, 1, 1}, "CDAB"},
      {{2, 2, 1}, "BAC"},
      {{1, 2, 2}, "CBA"},
      {{1, 3, 2}, "BCA"},
      {{3, 1, 1, 3}, "DACB"},
      {{2, 1, 2, 1, 2}, "CEADB"},
  };
  for (const Case& c : cases) {
    std::vector<TCategory> items;
    for (std::size_t i = 0; i < c.hits.size(); ++i)
      items.push_back({std::string(1, char('A' + i)), {c.hits[i], ""}});
    SortByHits(items);
    std::string order;
    for (const auto& item : items) order += item.Name;
    EXPECT_EQ(order, c.order) << ::testing::PrintToString(c.hits);
  }
}

TEST(Tally, CategoriesCompareAsTheJapaneseLocaleDoes) {
  TCategoryTally tally;
  tally.Add("Anime", "a 01.avi");
  tally.Add("ANIME", "a 02.avi");
  tally.Add(Cp932(u8"ａｎｉｍｅ"), "a 03.avi");  // full-width letters fold among themselves
  tally.Add(Cp932(u8"ＡＮＩＭＥ"), "a 04.avi");
  tally.Add(Cp932(u8"ア"), "b.avi");  // 0x83 0x41
  tally.Add(Cp932(u8"ヂ"), "c.avi");  // 0x83 0x61: only the second byte differs
  tally.Add(Cp932(u8"ア"), "d.avi");
  std::vector<std::string> seen;
  for (const auto& item : tally.Items())
    seen.push_back(item.Name + "=" + std::to_string(item.Count.Hits) + "," + item.Count.FirstName);
  EXPECT_THAT(seen, ElementsAre("Anime=2,a 01.avi", Cp932(u8"ａｎｉｍｅ") + "=2,a 03.avi",
                                Cp932(u8"ア") + "=2,b.avi", Cp932(u8"ヂ") + "=1,c.avi"));
}

TEST(Refile, SearchesMatchOnlyWholeCharacters) {
  struct Case {
    std::string text, needle;
    std::size_t pos;
  } cases[] = {
      {"D:\\dl\\Misc\\x", "\\Misc\\", 5},
      // "ソ" is 0x83 0x5C: its second byte is no delimiter.
      {"D:\\dl\\" + Cp932(u8"ソ") + "Misc\\x", "\\Misc\\", std::string::npos},
      {"D:\\dl\\" + Cp932(u8"ソ") + "Misc\\Misc\\x", "\\Misc\\", 12},
      // A needle ending in a lead byte must not take half of the character after it.
      {"D:\\a" + Cp932(u8"ソ") + "b", "\\a\x83", std::string::npos},
      {"short", "longer needle", std::string::npos},
      {"x", "", std::string::npos},
  };
  for (const Case& c : cases) EXPECT_EQ(FindAtCharStart(c.text, c.needle), c.pos) << c.text;
}

TEST(Refile, SafeFolderNames) {
  struct Case {
    std::string name;
    bool safe;
  } cases[] = {
      {"Show", true},  {Cp932(u8"ソ表"), true},  // trail bytes 0x5C are no delimiters
      {"a.b", true},   {"", false},
      {".", false},    {"..", false},
      {"...", false},  {"a\\b", false},
      {"a/b", false},  {"C:x", false},
      {"a\tb", false}, {std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeFolderName(c.name), c.safe) << c.name;
}

TEST(Refile, FolderAndSeriesSteps) {
  struct Case {
    std::string saved, own, top, first_name, expected;
  } cases[] = {
      // The example: the folder step files it under Anime; the series is Show either way.
      {"D:/dl/Misc/Show/Show.par2", "Misc", "Anime", "Show 01.avi", "D:/dl/Anime/Show/Show.par2"},
      // The series step: the folder named after the PAR file's series takes the winner's.
      {"D:/dl/Misc/Show/Show.par2", "Misc", "Anime", "Other 01.avi", "D:/dl/Anime/Other/Show.par2"},
      // Only the first occurrence of each needle.
      {"D:/Misc/Misc/Show/Show.par2", "Misc", "Anime", "Show 01.avi",
       "D:/Anime/Misc/Show/Show.par2"},
      // Own folder not in the path: only the series step can change it.
      {"D:/dl/Other/Show/Show.par2", "Misc", "Anime", "Drama 01.avi",
       "D:/dl/Other/Drama/Show.par2"},
      // Case matters in the searches.
      {"D:/dl/misc/show/Show.par2", "Misc", "Anime", "Drama 01.avi", "D:/dl/misc/show/Show.par2"},
      // No own category: no folder step (its needle would be a doubled delimiter).
      {"//server/share/Show/Show.par2", "", "Anime", "Show 01.avi",
       "//server/share/Show/Show.par2"},
      // Own found only at a character start.
      {"D:/dl/" + Cp932(u8"ソ") + "Misc/x.par2", "Misc", "Anime", "x.avi",
       "D:/dl/" + Cp932(u8"ソ") + "Misc/x.par2"},
      // A series from the PAR file that is no safe folder name leaves the series step out.
      {"D:/dl/Misc/Show/Show.par2", "Misc", "Anime", "../x 01.avi", "D:/dl/Anime/Show/Show.par2"},
      {"D:/dl/Misc/Show/Show.par2", "Misc", "Anime", "..\\x 01.avi", "D:/dl/Anime/Show/Show.par2"},
      {"D:/dl/Misc/Show/Show.par2", "Misc", "Anime", "C:evil 01.avi", "D:/dl/Anime/Show/Show.par2"},
      {"D:/dl/Misc/Show/Show.par2", "Misc", "Anime", ".. 01.avi", "D:/dl/Anime/Show/Show.par2"},
      {"D:/dl/Misc/Show/Show.par2", "Misc", "Anime", "01.avi", "D:/dl/Anime/Show/Show.par2"},
      // A saved name without a series: nothing to search for.
      {"D:/dl/Misc/01/01.par2", "Misc", "Anime", "Show 01.avi", "D:/dl/Anime/01/01.par2"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RefiledPath(P(c.saved), c.own, {c.top, {1, c.first_name}}), P(c.expected))
        << c.saved << " " << c.first_name;
}

class RefileFiles : public ::testing::Test {
 protected:
  std::string Make(const std::string& relative, const std::string& content = "par") {
    const std::string path = dir / P(relative);
    EXPECT_TRUE(platform::ForceDirectories(platform::ExtractFilePath(path)));
    EXPECT_TRUE(platform::WriteWholeFile(path, content));
    return path;
  }
  static TCategoryTally Tally(std::initializer_list<std::pair<const char*, const char*>> adds) {
    TCategoryTally tally;
    for (const auto& [category, name] : adds) tally.Add(category, name);
    return tally;
  }
  TempDir dir;
};

TEST_F(RefileFiles, MovesAndRemovesTheFoldersItEmptied) {
  const std::string saved = Make("dl/Misc/Show/Show.par2");
  Make("dl/keep.txt");  // dl holds something else: it stays
  const auto moved =
      MoveToTopCategory(Tally({{"Anime", "Show 01.avi"}, {"Anime", "Show 02.avi"}}), "Misc", saved);
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(*moved, dir / P("dl/Anime/Show/Show.par2"));
  EXPECT_EQ(platform::ReadWholeFile(*moved), "par");
  EXPECT_FALSE(platform::FileExists(saved));
  EXPECT_FALSE(platform::DirectoryExists(dir / P("dl/Misc")));
  EXPECT_TRUE(platform::DirectoryExists(dir / "dl"));
}

TEST_F(RefileFiles, RemovalStopsAtTheFirstFolderThatHoldsSomething) {
  const std::string saved = Make("dl/Misc/Show/Show.par2");
  Make("dl/Misc/other.avi");
  ASSERT_TRUE(MoveToTopCategory(Tally({{"Anime", "Show 01.avi"}}), "Misc", saved).has_value());
  EXPECT_FALSE(platform::DirectoryExists(dir / P("dl/Misc/Show")));
  EXPECT_TRUE(platform::FileExists(dir / P("dl/Misc/other.avi")));
}

TEST_F(RefileFiles, RenameOntoAnExistingFileLeavesEverythingInPlace) {
  const std::string saved = Make("dl/Misc/Show/Show.par2", "mine");
  const std::string there = Make("dl/Anime/Show/Show.par2", "theirs");
  EXPECT_FALSE(MoveToTopCategory(Tally({{"Anime", "Show 01.avi"}}), "Misc", saved).has_value());
  EXPECT_EQ(platform::ReadWholeFile(saved), "mine");
  EXPECT_EQ(platform::ReadWholeFile(there), "theirs");
}

TEST_F(RefileFiles, NothingMovesWithoutAWinnerOrAChange) {
  const std::string saved = Make("dl/Misc/Show/Show.par2");
  EXPECT_FALSE(MoveToTopCategory({}, "Misc", saved).has_value());
  // The winner is the PAR file's own category: the path stays.
  EXPECT_FALSE(MoveToTopCategory(Tally({{"Misc", "Show 01.avi"}}), "Misc", saved).has_value());
  // A winner differing in letter case only is the same folder.
  EXPECT_FALSE(MoveToTopCategory(Tally({{"MISC", "Show 01.avi"}}), "Misc", saved).has_value());
  EXPECT_TRUE(platform::FileExists(saved));
}

TEST_F(RefileFiles, AnUnsafeSeriesNeverLeadsTheFileOutOfTheChosenFolder) {
  for (const char* name : {"../../x 01.avi", "..\\..\\x 01.avi", ".. 01.avi", "/tmp/x 01.avi"}) {
    const std::string saved = Make("dl/Misc/Show/Show.par2");
    const auto moved = MoveToTopCategory(Tally({{"Anime", name}}), "Misc", saved);
    ASSERT_TRUE(moved.has_value()) << name;
    EXPECT_EQ(*moved, dir / P("dl/Anime/Show/Show.par2")) << name;
    ASSERT_TRUE(platform::DeleteFile(*moved)) << name;
  }
}

}  // namespace
