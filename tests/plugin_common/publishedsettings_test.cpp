#include "plugin_common/publishedsettings.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

using namespace plugin_common;

namespace {

struct Switches {
  bool On = true;
};

// Stand-ins for a plug-in's readers and writers of its section: "ok" reads on=false,
// "huge" fails the way a file too large for the address space does, anything else cannot
// be read or written.
bool Load(const std::string& path, Switches& s) {
  if (path == "huge") throw std::bad_alloc();
  if (path != "ok") return false;
  s.On = false;
  return true;
}
bool Save(const std::string& path, const Switches&) {
  if (path == "huge") throw std::bad_alloc();
  return path == "ok";
}

TEST(PublishedSettings, FailedReadsKeepTheValuesAndReportFailure) {
  TPublishedSettings<Switches> settings(Load, Save);
  EXPECT_TRUE(settings.Load());  // no path yet: nothing to read
  for (const char* path : {"unreadable", "huge"}) {
    settings.SetPath(path);
    EXPECT_FALSE(settings.Load()) << path;
    EXPECT_TRUE(settings.Current()->Values.On) << path;
  }
  settings.SetPath("ok");
  EXPECT_TRUE(settings.Load());
  EXPECT_FALSE(settings.Current()->Values.On);
}

TEST(PublishedSettings, ConfirmedValuesAreInUseEvenWhenSavingFails) {
  TPublishedSettings<Switches> settings(Load, Save);
  const auto before = settings.Current();
  EXPECT_FALSE(settings.Confirm({false}));  // nowhere to save yet
  EXPECT_FALSE(settings.Current()->Values.On);
  EXPECT_TRUE(before->Values.On);  // a call that started earlier keeps what it had
  settings.SetPath("huge");
  EXPECT_FALSE(settings.Confirm({true}));
  EXPECT_TRUE(settings.Current()->Values.On);
  settings.SetPath("ok");
  EXPECT_TRUE(settings.Confirm({false}));
}

}  // namespace
