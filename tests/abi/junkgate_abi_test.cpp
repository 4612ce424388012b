// junkgate.dll through the test host: the filter descriptor, the filter function and its
// article records, and the settings beside the DLL. Registration is in entry_abi_test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "abisession.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"
#include "support/tempdir.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

const std::string kDll = "junkgate.dll";

class JunkgateAbi : public ::testing::Test {
 protected:
  void SetUp() override { CopyPluginTo(kDll, dir.path()); }
  std::vector<std::string> Load() { return host.Load(dir.path(), kDll); }
  // The filter's answer for one subject (a UTF-8 script value).
  std::string Filter(const std::string& subject) {
    const auto lines = host.Run("filter subject=\"" + subject + "\"\n");
    return lines.empty() ? "<nothing>" : lines.back().substr(lines.back().rfind("-> ") + 3);
  }

  TempDir dir;
  AbiSession host;
};

TEST_F(JunkgateAbi, FilterDescriptorNameCapacityAndSize) {
  Load();
  struct Case {
    const char* command;
    const char* expected;
  } cases[] = {
      {"filter-register",
       "filter-register junkgate.dll index=0 -> 1 name=\"典型SPAM\" kind=769 field16=0 flag=0 "
       "filter=set settings=set"},
      // "典型" is 4 bytes: a capacity of 3 ends on the lead byte of "型", which is dropped.
      {"filter-register capacity=3",
       "filter-register junkgate.dll index=0 -> 1 name=\"典\" kind=769 field16=0 flag=0 "
       "filter=set settings=set"},
      {"filter-register capacity=0",
       "filter-register junkgate.dll index=0 -> 1 name=\"\" kind=769 field16=0 flag=0 "
       "filter=set settings=set"},
      // Too small a descriptor is left as the host filled it.
      {"filter-register size=31",
       "filter-register junkgate.dll index=0 -> 1 name=\"\" kind=-1 field16=-1 flag=0 "
       "filter=null settings=null"},
  };
  for (const auto& c : cases) {
    const auto lines = host.Run(std::string(c.command) + "\n");
    EXPECT_THAT(lines, ElementsAre(c.expected)) << c.command;
  }
}

// The verdicts themselves are the spam check's; here only that the subject reaches it,
// as the host's code page 932 bytes.
TEST_F(JunkgateAbi, FilterAnswersThroughTheHost) {
  Load();
  struct Case {
    const char* subject;
    const char* verdict;
  } cases[] = {
      {"Movie [5/3]", "1"},
      {"Movie [3/5]", "0"},
      {"ムービー [5/3]", "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Filter(c.subject), c.verdict) << c.subject;
}

// A null article, or one too small to hold the subject pointer, is not read.
TEST_F(JunkgateAbi, BadArticleRecordsAreNotSpam) {
  Load();
  EXPECT_THAT(host.Run("filter null\n").back(), HasSubstr("-> 0"));
  EXPECT_THAT(host.Run("filter subject=\"Movie [5/3]\" size=39\n").back(), HasSubstr("-> 0"));
}

TEST_F(JunkgateAbi, SettingsBesideTheDllTurnTestsOff) {
  ASSERT_TRUE(platform::WriteWholeFile(
      dir / "plugin.ini", "[Other]\r\nDigitCheck=1\r\n[AntiSPAM]\r\nDigitCheck=0\r\n"));
  Load();
  EXPECT_EQ(Filter("Holiday 2004"), "0");
  EXPECT_EQ(Filter("Movie [5/3]"), "1");
}

TEST_F(JunkgateAbi, JapaneseFolderAndBinarySettingsFile) {
  // "表" and "ソ" end in the byte 0x5C: the module folder must still be found.
  const std::string folder = dir / platform::Utf8ToCp932(u8"表ソ");
  ASSERT_TRUE(platform::CreateDir(folder));
  CopyPluginTo(kDll, folder);
  ASSERT_TRUE(platform::WriteWholeFile(
      platform::IncludeTrailingPathDelimiter(folder) + "plugin.ini",
      std::string("[AntiSPAM]\r\nDivideCountCheck=0\r\n\0\xff\x81garbage", 40)));
  const auto lines = host.Load(folder, kDll);
  EXPECT_EQ(lines.back(), "load junkgate.dll: QorvPlugin_Initialize -> 1");
  EXPECT_EQ(Filter("Movie [5/3]"), "0");
  EXPECT_EQ(Filter("Holiday 2004"), "1");
}

TEST_F(JunkgateAbi, UnreadableSettingsFileIsLogged) {
  const std::string ini = dir / "plugin.ini";
  ASSERT_TRUE(platform::WriteWholeFile(ini, "[AntiSPAM]\r\nDigitCheck=0\r\n"));
  std::vector<std::string> lines;
  {
    const HeldOpenFile held(ini);
    ASSERT_TRUE(held.Held());
    lines = Load();
  }
  EXPECT_THAT(lines, ::testing::Contains("log: .ini File load fail."));
  EXPECT_EQ(Filter("Holiday 2004"), "1");  // the switches stay on
}

}  // namespace
