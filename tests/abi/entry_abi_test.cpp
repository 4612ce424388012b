// What every plug-in DLL does at its entry points, through the test host: the handlers,
// the settings entry and the start-up line it registers on load, in order, and how it
// withdraws them on unload; and that it registers nothing when the host refuses it the
// interface.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "abisession.h"
#include "platform/fs.h"
#include "support/tempdir.h"

using ::testing::Contains;
using ::testing::ElementsAreArray;

namespace {

// One plug-in's expected transcript through the host, used as the parameter for both PluginEntry
// tests.
struct EntryCase {
  // The file name that SetUp copies into the temporary folder and Load opens; the test name is
  // built from it too.
  std::string dll;
  // Lines printed during the load, compared in exact order and count. Registrations come first,
  // then the settings entry, then the log line, and last the answer of the initialize entry point.
  std::vector<std::string> loaded;
  // Script lines run between load and unload. junkgate's filter function joins the
  // handler table only once the host asks for the filter descriptor, and must then be
  // withdrawn with the rest (dupvault's likewise).
  std::string before_unload;
  // Lines printed by the "unload" script, in exact order: handler withdrawals, then the settings
  // withdrawal, then the answer of the uninitialize entry point.
  std::vector<std::string> unloaded;
};

// Google Test uses this to print a parameter in failure messages and finds it by argument lookup;
// printing only the DLL name keeps the string vectors out of each message.
void PrintTo(const EntryCase& c, std::ostream* out) {
  *out << c.dll;
}

// Each entry runs both parameterized tests. The withdrawal order is checked as written, and it is
// not simply the reverse of the registration order (see headsort).
const EntryCase kPlugins[] = {
    {"junkgate.dll",
     {"register junkgate.dll event=1283 index=0 flag=1",
      "register-settings junkgate.dll name=\"典型SPAMフィルタ\" "
      "description=\"典型SPAMフィルタプラグインの設定を行います.\" size=20 kind=18 "
      "callback=set",
      "log: junkgate Copyright (C) 2026 Qorv companion suite developers",
      "load junkgate.dll: QorvPlugin_Initialize -> 1"},
     "filter-register\n",
     {"unregister junkgate.dll event=769 index=0", "unregister junkgate.dll event=1283 index=0",
      "unregister-settings junkgate.dll", "unload junkgate.dll: QorvPlugin_Uninitialize -> 1"}},
    {"regsort.dll",
     {"register regsort.dll event=1025 index=0 flag=0",
      "register regsort.dll event=1280 index=0 flag=0",
      "register-settings regsort.dll name=\"保存ルール「PCRE」\" "
      "description=\"PCREによる保存ルールの設定を行います.\" size=20 kind=18 callback=set",
      "log: regsort Copyright (C) 2026 Qorv companion suite developers",
      "load regsort.dll: QorvPlugin_Initialize -> 1"},
     "",
     {"unregister regsort.dll event=1280 index=0", "unregister regsort.dll event=1025 index=0",
      "unregister-settings regsort.dll", "unload regsort.dll: QorvPlugin_Uninitialize -> 1"}},
    {"headsort.dll",
     {"register headsort.dll event=1280 index=0 flag=0",
      "register headsort.dll event=1280 index=1 flag=0",
      "register headsort.dll event=1025 index=0 flag=0",
      "register-settings headsort.dll name=\"保存ルール「サブジェクト」\" "
      "description=\"サブジェクトを保存ルールにする場合の設定を行います.\" size=20 kind=18 "
      "callback=set",
      "log: headsort Copyright (C) 2026 Qorv companion suite developers",
      "load headsort.dll: QorvPlugin_Initialize -> 1"},
     "",
     {"unregister headsort.dll event=1025 index=0", "unregister headsort.dll event=1280 index=0",
      "unregister headsort.dll event=1280 index=1", "unregister-settings headsort.dll",
      "unload headsort.dll: QorvPlugin_Uninitialize -> 1"}},
    {"dupvault.dll",
     {"register dupvault.dll event=1025 index=0 flag=0",
      "register dupvault.dll event=259 index=0 flag=1",
      "register dupvault.dll event=256 index=0 flag=1",
      "register dupvault.dll event=4 index=0 flag=0",
      "register dupvault.dll event=1 index=0 flag=0",
      "register dupvault.dll event=2 index=0 flag=0",
      "register dupvault.dll event=512 index=0 flag=1",
      "register dupvault.dll event=1282 index=0 flag=0",
      "register dupvault.dll event=4096 index=0 flag=0",
      "register dupvault.dll event=1283 index=0 flag=0",
      "register dupvault.dll event=5 index=0 flag=1",
      "register-settings dupvault.dll name=\"重複ファイルデータベース\" "
      "description=\"重複（ダウンロード済み）ファイルに関する設定を行います.\" size=20 kind=18 "
      "callback=set",
      "log: dupvault Copyright (C) 2026 Qorv companion suite developers",
      "load dupvault.dll: QorvPlugin_Initialize -> 1"},
     "filter-register\n",
     {"unregister dupvault.dll event=4096 index=0", "unregister dupvault.dll event=512 index=0",
      "unregister dupvault.dll event=259 index=0", "unregister dupvault.dll event=256 index=0",
      "unregister dupvault.dll event=1 index=0", "unregister dupvault.dll event=2 index=0",
      "unregister dupvault.dll event=1282 index=0", "unregister dupvault.dll event=1025 index=0",
      "unregister dupvault.dll event=4 index=0", "unregister dupvault.dll event=1283 index=0",
      "unregister dupvault.dll event=5 index=0", "unregister dupvault.dll event=769 index=0",
      "unregister-settings dupvault.dll", "unload dupvault.dll: QorvPlugin_Uninitialize -> 1"}},
    // The frame alone: a registration the withdrawals do not name is withdrawn after them.
    {"frameprobe.dll",
     {"register frameprobe.dll event=4 index=0 flag=0",
      "register frameprobe.dll event=2 index=3 flag=1",
      "register-settings frameprobe.dll name=\"枠\" description=\"frame probe\" size=20 "
      "kind=18 callback=set",
      "log: frameprobe Copyright (C) 2026 Qorv companion suite developers",
      "load frameprobe.dll: QorvPlugin_Initialize -> 1"},
     "",
     {"unregister frameprobe.dll event=2 index=3", "unregister frameprobe.dll event=4 index=0",
      "unregister-settings frameprobe.dll", "unload frameprobe.dll: QorvPlugin_Uninitialize -> 1"}},
};

// A fresh folder and session for each test and each DLL. dir is declared before host, so host is
// destroyed first and the folder holding the copied DLL outlives the session that loaded it.
class PluginEntry : public ::testing::TestWithParam<EntryCase> {
 protected:
  void SetUp() override { CopyPluginTo(GetParam().dll, dir.path()); }
  // Returns every line the host printed during the load.
  std::vector<std::string> Load() { return host.Load(dir.path(), GetParam().dll); }

  TempDir dir;
  AbiSession host;
};

// Load, then the optional script, then unload, all in one session: the unload lines depend on what
// the earlier steps registered.
TEST_P(PluginEntry, RegistersLogsAndUnregistersInOrder) {
  const EntryCase& c = GetParam();
  EXPECT_THAT(Load(), ElementsAreArray(c.loaded));
  // An empty script is skipped rather than sent to the host.
  if (!c.before_unload.empty()) host.Run(c.before_unload);
  EXPECT_THAT(host.Run("unload\n"), ElementsAreArray(c.unloaded));
  // Exactly one release over the whole session: the interface is neither kept nor released a
  // second time.
  EXPECT_EQ(host.host().ReleaseCount(), 1u);
}

TEST_P(PluginEntry, RefusedInterfaceRegistersNothing) {
  // Set before Load so the initialize entry point already meets the refusal.
  host.host().RefuseInterface(true);
  // Only the answer 0 is pinned down, so any other lines the host prints about the refusal do not
  // matter.
  EXPECT_THAT(Load(), Contains("load " + GetParam().dll + ": QorvPlugin_Initialize -> 0"));
  // All three host tables stay empty, so the plug-in did not register first and fail afterwards.
  EXPECT_TRUE(host.host().Handlers().empty());
  EXPECT_TRUE(host.host().SettingsEntries().empty());
  EXPECT_TRUE(host.host().LogLines().empty());
}

// A start-up that fails after the registrations withdraws them all and releases the
// interface before answering 0, since the host then unloads the library.
TEST(FrameEntry, FailedStartUpLeavesNothingRegistered) {
  // Not parameterized: only frameprobe's start-up looks for the "fail-start" file.
  TempDir dir;
  CopyPluginTo("frameprobe.dll", dir.path());
  // Start in frameprobe only checks that the file exists, so empty contents are enough. It must be
  // written before Load.
  ASSERT_TRUE(platform::WriteWholeFile(dir / "fail-start", ""));
  AbiSession host;
  // The lines are those of a good load up to the log line. Then come the same withdrawals as
  // frameprobe's unload, then 0, then the host's own unload line; no uninitialize call appears.
  EXPECT_THAT(
      host.Load(dir.path(), "frameprobe.dll"),
      ElementsAreArray(std::vector<std::string>{
          "register frameprobe.dll event=4 index=0 flag=0",
          "register frameprobe.dll event=2 index=3 flag=1",
          "register-settings frameprobe.dll name=\"枠\" description=\"frame probe\" "
          "size=20 kind=18 callback=set",
          "log: frameprobe Copyright (C) 2026 Qorv companion suite developers",
          "unregister frameprobe.dll event=2 index=3", "unregister frameprobe.dll event=4 index=0",
          "unregister-settings frameprobe.dll", "load frameprobe.dll: QorvPlugin_Initialize -> 0",
          "load frameprobe.dll: not initialized, unloaded"}));
  EXPECT_TRUE(host.host().Handlers().empty());
  EXPECT_TRUE(host.host().SettingsEntries().empty());
  // No unload command was run, so this single release came from the failed start-up itself.
  EXPECT_EQ(host.host().ReleaseCount(), 1u);
}

// The prefix "Dll" and the generated suffix give names such as
// Dll/PluginEntry.RegistersLogsAndUnregistersInOrder/junkgate.
INSTANTIATE_TEST_SUITE_P(Dll, PluginEntry, ::testing::ValuesIn(kPlugins),
                         [](const ::testing::TestParamInfo<EntryCase>& info) {
                           // Test names must not contain a dot, so the name is cut at the first
                           // one: "dupvault.dll" gives "dupvault". A name without a dot is kept
                           // whole.
                           return info.param.dll.substr(0, info.param.dll.find('.'));
                         });

}  // namespace
