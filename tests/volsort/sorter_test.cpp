// volsort's handlers behind the host edge: the file-type answer, the re-filing of saved
// PAR files read from real fixtures, and the settings the host's folder brings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "parfixtures.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"
#include "support/tempdir.h"
#include "volsort/sorter.h"

using namespace volsort;
using ::testing::ElementsAre;

namespace {

std::string P(std::string path) {
  std::replace(path.begin(), path.end(), '/', platform::PathDelim);
  return path;
}

// Builds settings from the three switches in the order file type, move, log. The description
// defaults to "PAR", so tests that only care about the switches can leave it out.
VolsortSettings With(bool file_type, bool move, bool log, std::string desc = "PAR") {
  VolsortSettings s;
  s.EnableFileType = file_type;
  s.EnableFileMove = move;
  s.EnableShowLog = log;
  s.FileDesc = std::move(desc);
  return s;
}

// A fresh sorter answers for .par and .par2 names in any letter case with its default description.
// The answer is 1 when text was written and 0 otherwise. With capacity 6 the text is cut to
// "Parity", and capacity 0 writes nothing and answers 0.
TEST(Sorter, FileTypeAnswersForParNamesOnly) {
  struct Case {
    bool enabled;
    std::string name;
    int capacity;
    int32_t result;
    std::string written;
  } cases[] = {
      {true, "x.PAR2", 64, 1, "Parity Recovery Volumes"},
      {true, "x.par", 64, 1, "Parity Recovery Volumes"},
      {true, "show.vol01+02.Par2", 64, 1, "Parity Recovery Volumes"},
      {true, "x.p01", 64, 0, ""},
      {true, "x.par2.rar", 64, 0, ""},
      {true, "par2", 64, 0, ""},
      {true, "", 64, 0, ""},
      {true, "x.par2", 6, 1, "Parity"},
      {true, "x.par2", 0, 0, ""},
      {false, "x.par2", 64, 0, ""},
  };
  for (const Case& c : cases) {
    TParSorter sorter;
    // The disabled case keeps the default description and turns only the file-type switch off, so
    // the empty answer comes from the switch alone.
    if (!c.enabled) sorter.ConfirmSettings(With(false, false, true, "Parity Recovery Volumes"));
    // The buffer is zeroed and one byte longer than the largest capacity, so std::string(buffer)
    // finds an end even when the written text fills the whole capacity.
    char buffer[65] = {};
    EXPECT_EQ(sorter.FileType(c.name, buffer, c.capacity), c.result) << c.name;
    EXPECT_EQ(std::string(buffer), c.written) << c.name;
  }
}

// A download folder with a saved PAR file and a host whose save rules answer from a table.
class SorterFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every name the sorter classifies is recorded in asked, so tests can check the order of
    // questions. A name missing from rules answers an empty category, meaning unclassified.
    host.Classify = [this](const std::string& name) {
      asked.push_back(name);
      const auto it = rules.find(name);
      return it == rules.end() ? std::string() : it->second;
    };
    host.WriteLog = [this](const std::string& line) { log.push_back(line); };
  }
  // Copies a fixture's bytes to a path inside the temp folder. value_or("") still writes a file
  // when the fixture can't be read, and the failed expectation reports which fixture it was.
  std::string Save(const std::string& fixture, const std::string& relative) {
    const std::string path = dir / P(relative);
    EXPECT_TRUE(platform::ForceDirectories(platform::ExtractFilePath(path)));
    const auto bytes = platform::ReadWholeFile(ParFixture(fixture));
    EXPECT_TRUE(bytes.has_value()) << fixture;
    EXPECT_TRUE(platform::WriteWholeFile(path, bytes.value_or("")));
    return path;
  }
  // The expected log line for a move: the CP932 prefix followed by the full new path.
  std::string Moved(const std::string& relative) const {
    return platform::Utf8ToCp932(u8"PARファイルを移動:") + dir / P(relative);
  }

  TempDir dir;
  // The PAR file's own category is Misc while both listed files are Anime. The tally's winner
  // therefore differs from the own category, and Misc/Show is renamed to Anime/Show.
  std::map<std::string, std::string> rules = {
      {"Show.par2", "Misc"}, {"Show 01.avi", "Anime"}, {"Show 02.avi", "Anime"}};
  std::vector<std::string> asked, log;
  TSorterHost host;
  TParSorter sorter;
};

// A fresh sorter has moving off, so FileSaved asks the host nothing and the file stays where it
// was saved.
TEST_F(SorterFiles, MoveDisabledLeavesTheFileUnread) {
  const std::string saved = Save("real/Show.par2", "dl/Misc/Show/Show.par2");
  sorter.FileSaved("Show.par2", saved, host);
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(platform::FileExists(saved));
}

TEST_F(SorterFiles, RealIndexFileMovesWhereItsFilesAreFiled) {
  sorter.ConfirmSettings(With(true, true, true));
  const std::string saved = Save("real/Show.par2", "dl/Misc/Show/Show.par2");
  sorter.FileSaved("Show.par2", saved, host);
  EXPECT_TRUE(platform::FileExists(dir / P("dl/Anime/Show/Show.par2")));
  EXPECT_FALSE(platform::DirectoryExists(dir / P("dl/Misc")));
  EXPECT_THAT(log, ElementsAre(Moved("dl/Anime/Show/Show.par2")));
  // The PAR file's own name is classified before any name read from inside it.
  EXPECT_EQ(asked.front(), "Show.par2");  // its own category first
}

TEST_F(SorterFiles, RecoveryVolumeAndParOneFileMoveAlikeAndQuietlyWithoutLog) {
  sorter.ConfirmSettings(With(true, true, false));
  // The signature decides, not the extension: a PAR 1.0 file named .par2.
  rules["Show.vol0+1.par2"] = "Misc";
  const std::string volume = Save("real/Show.vol0+1.par2", "dl/Misc/Show/Show.vol0+1.par2");
  // The PAR 1.0 fixture is saved under a .par2 name, so only its signature can tell the sorter how
  // to read it.
  const std::string par1 = Save("par1-two.par", "dl/Misc/Show/Show.par2");
  sorter.FileSaved("Show.vol0+1.par2", volume, host);
  sorter.FileSaved("Show.par2", par1, host);
  EXPECT_TRUE(platform::FileExists(dir / P("dl/Anime/Show/Show.vol0+1.par2")));
  EXPECT_TRUE(platform::FileExists(dir / P("dl/Anime/Show/Show.par2")));
  EXPECT_TRUE(log.empty());
}

TEST_F(SorterFiles, NothingMovesForUnclassifiedNamesOrForeignFiles) {
  sorter.ConfirmSettings(With(true, true, true));
  rules.erase("Show 01.avi");
  rules.erase("Show 02.avi");
  const std::string saved = Save("real/Show.par2", "dl/Misc/Show/Show.par2");
  sorter.FileSaved("Show.par2", saved, host);
  const std::string foreign = Save("real/manifest.txt", "dl/Misc/Show/notes.par2");
  sorter.FileSaved("notes.par2", foreign, host);
  sorter.FileSaved("gone.par2", dir / "gone.par2", host);
  EXPECT_TRUE(platform::FileExists(saved));
  EXPECT_TRUE(platform::FileExists(foreign));
  EXPECT_TRUE(log.empty());
}

// A one-to-one tie sorts the category added second first, as in the tally's {1, 1} → "BA" case, so
// Drama wins.
TEST_F(SorterFiles, EqualCountsGoToTheCategoryClassifiedSecond) {
  sorter.ConfirmSettings(With(true, true, true));
  rules["Show 01.avi"] = "Anime";
  rules["Show 02.avi"] = "Drama";
  const std::string saved = Save("par2-two.par2", "dl/Misc/Show/Show.par2");
  sorter.FileSaved("Show.par2", saved, host);
  EXPECT_THAT(log, ElementsAre(Moved("dl/Drama/Show/Show.par2")));
}

// Names of PAR files among the protected ones are not classified.
TEST_F(SorterFiles, ProtectedParNamesAreSkipped) {
  sorter.ConfirmSettings(With(true, true, true));
  const std::string saved = Save("par2-two.par2", "dl/Misc/Show/Show.par2");
  sorter.FileSaved("Show.par2", saved, host);
  // Only the own name and the two .avi names are asked, so no other name from the fixture reaches
  // the host.
  EXPECT_THAT(asked, ElementsAre("Show.par2", "Show 01.avi", "Show 02.avi"));
}

TEST(SorterSettings, TheHostFolderBringsTheSettingsAndAnOldSection) {
  TempDir module, settings;
  ASSERT_TRUE(platform::WriteWholeFile(module / "plugin.ini",
                                       "[Volsort]\r\nEnableFileMove=1\r\nFileDesc=PAR files\r\n"
                                       "[Other]\r\nk=v\r\n"));
  TParSorter sorter;
  // The module folder's plugin.ini brings an old [Volsort] section. Its keys are taken over, and
  // the keys it lacks keep their defaults: file type and log stay on. The section is then removed
  // from that file while [Other] is kept.
  EXPECT_TRUE(sorter.SetSettingsFolder(settings.path(),
                                       platform::IncludeTrailingPathDelimiter(module.path())));
  EXPECT_EQ(sorter.Current()->Values, With(true, true, true, "PAR files"));
  EXPECT_EQ(platform::ReadWholeFile(module / "plugin.ini"), "[Other]\r\nk=v\r\n");

  // Read again from another folder: keys the file lacks keep the values in use.
  TempDir second;
  ASSERT_TRUE(platform::WriteWholeFile(second / "plugin.ini", "[Volsort]\r\nEnableShowLog=0\r\n"));
  // An empty module folder means there is no old section to take, and only the settings folder's
  // file is read.
  EXPECT_TRUE(sorter.SetSettingsFolder(second.path(), ""));
  EXPECT_EQ(sorter.Current()->Values, With(true, true, false, "PAR files"));

  // A dialog's settings are saved there, all four keys (a key the file had keeps its place).
  EXPECT_TRUE(sorter.ConfirmSettings(With(false, true, false, "x")));
  // The key the file already had stays first, and the three missing keys are appended after it.
  EXPECT_EQ(
      platform::ReadWholeFile(second / "plugin.ini"),
      "[Volsort]\r\nEnableShowLog=0\r\nEnableFileType=0\r\nEnableFileMove=1\r\nFileDesc=x\r\n");

  // No folder: nothing changes.
  EXPECT_TRUE(sorter.SetSettingsFolder("", ""));
  // An empty settings folder leaves the file in use unchanged.
  EXPECT_EQ(sorter.Current()->Path, second / "plugin.ini");
}

TEST(SorterSettings, SwitchesReadAsIntegers) {
  struct Case {
    std::string value;
    bool expected;
  } cases[] = {{"1", true}, {"0", false}, {"2", true}, {"-1", true}, {"x", false}, {"", false}};
  for (const Case& c : cases) {
    TempDir folder;
    ASSERT_TRUE(platform::WriteWholeFile(folder / "plugin.ini",
                                         "[Volsort]\r\nEnableFileMove=" + c.value + "\r\n"));
    TParSorter sorter;  // EnableFileMove starts false
    sorter.SetSettingsFolder(folder.path(), "");
    EXPECT_EQ(sorter.Current()->Values.EnableFileMove, c.expected) << c.value;
  }
}

}  // namespace
