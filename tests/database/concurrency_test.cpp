// Writers on one collection file, from two threads and from two programs, with a reader
// beside them: SQLite's locking and the busy time-out are the only coordination, and
// every row must arrive, with no operation failing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "child.h"
#include "database/collection.h"
#include "spawn.h"
#include "support/tempdir.h"

using namespace crclist;
using namespace database;

using namespace std::literals;

namespace {

constexpr int kCollectionsPerWriter = 60;
constexpr int kEntriesPerCollection = 3;

std::string CollectionName(const std::string& tag, int i) {
  return tag + "-" + std::to_string(i);
}

// Adds the collections tag-first ... tag-last, each with its entries and a folder;
// false at the first operation that fails.
bool WriteCollections(const std::string& path, const std::string& tag, int first, int last) {
  for (int i = first; i <= last; ++i) {
    const std::string name = CollectionName(tag, i);
    const int32_t id = InsertCollection(path, name, -1);
    if (id <= 0) return false;
    TCRCBase entries;
    for (int k = 0; k < kEntriesPerCollection; ++k) {
      TFileInfo e;
      e.FileName = name + "." + std::to_string(k);
      e.CRC = static_cast<uint32_t>(id * 16 + k);
      e.Size = k;
      entries.Add(&e);
    }
    if (!InsertCollectionEntries(path, id, &entries)) return false;
    StoreCollectionFolder(path, id, name);
  }
  return true;
}

// How many of tag's collections are there complete: name, every entry, folder.
int CompleteCollections(const std::string& path, const std::string& tag) {
  int complete = 0;
  for (int i = 0; i < kCollectionsPerWriter; ++i) {
    const std::string name = CollectionName(tag, i);
    const int32_t id = FindCollectionId(path, name);
    TCRCBase entries;
    if (id > 0 && SelectCollectionEntries(path, id, &entries) &&
        entries.GetCount() == kEntriesPerCollection && SelectCollectionFolder(path, id) == name) {
      ++complete;
    }
  }
  return complete;
}

bool WaitForCollection(const std::string& path, const std::string& name) {
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  while (FindCollectionId(path, name) <= 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// Lists the collections again and again until stopped: every listing must succeed, and
// the list may only grow.
class Reader {
 public:
  explicit Reader(std::string path) : path_(std::move(path)), thread_([this] { Run(); }) {}
  void Stop() {
    stop_ = true;
    thread_.join();
  }
  int failures = 0;
  int reads = 0;

 private:
  void Run() {
    std::size_t seen = 0;
    while (!stop_) {
      NameValueList list;
      if (!SelectAllCollections(path_, list) || list.Count() < seen) ++failures;
      seen = list.Count();
      TCRCBase entries;
      if (seen > 0 && !SelectCollectionEntries(path_, std::stoi(list.Name(0)), &entries)) {
        ++failures;
      }
      ++reads;
    }
  }

  std::string path_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(CollectionConcurrency, TwoWriterThreadsAndAReaderLoseNothing) {
  TempDir dir;
  const std::string path = dir / "static.db";
  CreateCollectionTables(path);
  // The start gate is a future, not a std::latch: the mingw runtime's C++20 atomic wait
  // (under std::latch) reads the value before it takes its lock, so a wake-up in between
  // is lost and a writer sleeps forever.
  std::promise<void> open_gate;
  const std::shared_future<void> gate = open_gate.get_future().share();
  bool ok_a = false, ok_b = false;
  Reader reader(path);
  std::thread a([&] {
    gate.wait();
    ok_a = WriteCollections(path, "a", 0, kCollectionsPerWriter - 1);
  });
  std::thread b([&] {
    gate.wait();
    ok_b = WriteCollections(path, "b", 0, kCollectionsPerWriter - 1);
  });
  open_gate.set_value();
  a.join();
  b.join();
  reader.Stop();

  EXPECT_TRUE(ok_a);
  EXPECT_TRUE(ok_b);
  EXPECT_EQ(reader.failures, 0);
  EXPECT_GT(reader.reads, 0);
  EXPECT_EQ(CompleteCollections(path, "a"), kCollectionsPerWriter);
  EXPECT_EQ(CompleteCollections(path, "b"), kCollectionsPerWriter);
}

// The second writer is this test program started again (RunChildWriter below). The two
// wait for each other's first collection, so their writing overlaps.
TEST(CollectionConcurrency, TwoProgramsAndAReaderLoseNothing) {
  TempDir dir;
  const std::string path = dir / platform::Utf8ToCp932(u8"表ソ.db");
  CreateCollectionTables(path);
  SelfProcess child({kChildWriterSwitch, ToHex(path)});
  ASSERT_TRUE(child.Started());
  ASSERT_TRUE(WaitForCollection(path, CollectionName("child", 0)));
  Reader reader(path);
  const bool ok = WriteCollections(path, "parent", 0, kCollectionsPerWriter - 1);
  EXPECT_EQ(child.Wait(), 0);
  reader.Stop();

  EXPECT_TRUE(ok);
  EXPECT_EQ(reader.failures, 0);
  EXPECT_EQ(CompleteCollections(path, "parent"), kCollectionsPerWriter);
  EXPECT_EQ(CompleteCollections(path, "child"), kCollectionsPerWriter);
}

}  // namespace

// database_test --child-writer <path in hex>: the child's half of the test above.
int RunChildWriter(int argc, char** argv) {
  if (argc < 1) return 2;
  const std::string path = FromHex(argv[0]);
  if (!WriteCollections(path, "child", 0, 0)) return 3;
  if (!WaitForCollection(path, CollectionName("parent", 0))) return 4;
  return WriteCollections(path, "child", 1, kCollectionsPerWriter - 1) ? 0 : 5;
}
