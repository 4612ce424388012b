// Moving found files: every check, the after-move steps, and the disk afterwards.
#include "kessel/movefiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "database/collection.h"
#include "fixture.h"
#include "kessel/moveactions.h"

using namespace kessel;
using namespace kessel_test;

namespace {

// Builds an entry with the CRC of the given content. The default subfolder is
// crclist::CurrentSubDir().
crclist::TFileInfo Entry(const std::string& name, int32_t size, const std::string& content,
                         const std::string& subdir = crclist::CurrentSubDir()) {
  crclist::TFileInfo e;
  e.FileName = name;
  e.Size = size;
  e.CRC = Crc(content);
  e.SubDir = subdir;
  return e;
}

std::string ContentOf(const std::string& path) {
  // "<missing>" when the file cannot be read, so an absent file never equals any content, empty
  // included.
  return platform::ReadWholeFile(path).value_or("<missing>");
}

struct MoveFixture : ::testing::Test {
  TempDir dir;
  std::string src = dir / "src";
  std::string dest = dir / "dest";
  // The entries and, for each row, the paths where matching files were found.
  ResultList list;

  // One row per entry, found at the given paths.
  void Rows(const std::vector<std::pair<crclist::TFileInfo, std::vector<std::string>>>& rows) {
    // Clears results and entries, adds the entries, then ShowList makes the rows. Only after that
    // can FoundOf(i) take paths, and row i matches rows[i].
    list.Clear();
    list.GetList().Clear();
    for (const auto& row : rows) list.GetList().Add(&row.first);
    list.ShowList();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      for (const std::string& p : rows[i].second) list.FoundOf(int(i)).Add(p);
    }
  }
};

TEST_F(MoveFixture, FirstCopyMovedUnderTheEntryNameOthersDeleted) {
  const std::string a = Join(Join(src, "a"), "x1.bin"), b = Join(Join(src, "b"), "x2.bin");
  Put(a, "movie");
  Put(b, "movie");
  Put(Join(src, "keep"), "other");  // keeps src from being emptied
  // The backslash-separated subfolder maps onto dest's folders: dest, then sub, then the two-byte
  // folder, then the entry name.
  Rows({{Entry(kTrickyName, 5, "movie", "sub\\" + std::string("\x83\x5C")), {a, b}}});
  crclist::TCRCBase moved;
  MoveReport report;
  int rows_done = 0;
  // The progress callback receives the count of rows finished.
  ASSERT_TRUE(MoveFoundFiles(
      list, dest, kMoveOptions, [&](int n) { rows_done = n; }, &moved, report));
  EXPECT_EQ(rows_done, 1);
  const std::string target = Join(Join(Join(dest, "sub"), "\x83\x5C"), kTrickyName);
  // The path that sorts last is moved; the other is a further copy.
  ASSERT_EQ(report.Moved.size(), 1u);
  // b's path sorts after a's.
  EXPECT_EQ(report.Moved[0].From, b);
  EXPECT_EQ(report.Moved[0].To, target);
  EXPECT_EQ(report.Deleted, std::vector<std::string>{a});
  EXPECT_EQ(ContentOf(target), "movie");
  EXPECT_FALSE(platform::FileExists(a));
  EXPECT_FALSE(platform::FileExists(b));
  // Emptied source folders went; the one still holding a file stayed.
  EXPECT_FALSE(platform::DirectoryExists(Join(src, "a")));
  // Both per-copy folders were emptied by the move and removed.
  EXPECT_FALSE(platform::DirectoryExists(Join(src, "b")));
  EXPECT_TRUE(platform::DirectoryExists(src));
  ASSERT_EQ(moved.GetCount(), 1);
  // The moved list receives the entry that was moved.
  EXPECT_EQ(moved.GetItem(0)->FileName, kTrickyName);
  // The row's found paths are cleared once its file is moved.
  EXPECT_TRUE(list.FoundOf(0).empty());
}

TEST_F(MoveFixture, ChecksLeaveFilesThatAreNotTheEntry) {
  const std::string bigger = src + "/../src/bigger", damaged = Join(src, "damaged"),
                    empty = Join(src, "empty"), empty_ok = Join(src, "empty-ok"),
                    sfv = Join(src, "sfv"), gone = Join(src, "gone");
  Put(Join(src, "bigger"), "content!");
  Put(damaged, "c0ntent");
  Put(empty, "");
  Put(empty_ok, "");
  Put(sfv, "sfv content");
  // Entry a has size 7. bigger has 8 bytes, damaged has 7 bytes but the wrong CRC, and gone does
  // not exist, so all three are left. Entry b has unknown size, and an empty file is not taken for
  // content. Entry c expects empty content, so its empty file moves. Entry d's file matches by CRC
  // and moves.
  Rows({{Entry("a", 7, "content"), {Join(src, "bigger"), damaged, gone}},
        {Entry("b", -1, "content"), {empty}},  // an empty file for an entry with content
        {Entry("c", 0, ""), {empty_ok}},       // an entry whose content is empty
        {Entry("d", -1, "sfv content"), {sfv}}});
  MoveReport report;
  crclist::TCRCBase moved;
  ASSERT_TRUE(MoveFoundFiles(list, dest, kMoveOptions, {}, &moved, report));
  // Three paths of a plus the empty file of b.
  EXPECT_EQ(report.Left.size(), 4u);
  EXPECT_EQ(ContentOf(Join(src, "bigger")), "content!");
  EXPECT_EQ(ContentOf(damaged), "c0ntent");
  EXPECT_EQ(ContentOf(empty), "");
  EXPECT_FALSE(platform::FileExists(Join(dest, "a")));
  EXPECT_FALSE(platform::FileExists(Join(dest, "b")));
  EXPECT_EQ(ContentOf(Join(dest, "c")), "");
  EXPECT_EQ(ContentOf(Join(dest, "d")), "sfv content");
  // Only c and d were moved.
  EXPECT_EQ(moved.GetCount(), 2);
}

TEST_F(MoveFixture, EntriesThatWouldLeaveTheDestinationStayWhereTheyAre) {
  // Each name or subfolder would leave dest\inner. Cases cover a climb with "..", absolute paths
  // in both separators, a drive path, a drive-relative path, separators or a drive inside the
  // name, a "..." subfolder, and an empty name.
  const struct {
    std::string name, subdir;
  } cases[] = {
      {"x", "..\\"},        {"x", "a\\..\\..\\"}, {"x", "\\abs"}, {"x", "/abs"},
      {"x", "C:\\windows"}, {"x", "C:rel"},       {"..", ".\\"},  {"a\\b", ".\\"},
      {"a/b", ".\\"},       {"c:x", ".\\"},       {"x", "...\\"}, {"", ".\\"},
  };
  std::vector<std::pair<crclist::TFileInfo, std::vector<std::string>>> rows;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string file = Join(src, "f" + std::to_string(i));
    Put(file, "same");
    rows.push_back({Entry(cases[i].name, 4, "same", cases[i].subdir), {file}});
  }
  Rows(rows);
  MoveReport report;
  // nullptr is passed for the moved list; the call still succeeds.
  ASSERT_TRUE(MoveFoundFiles(list, Join(dest, "inner"), kMoveOptions, {}, nullptr, report));
  EXPECT_EQ(report.Unsafe.size(), std::size(cases));
  EXPECT_TRUE(report.Moved.empty());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_TRUE(platform::FileExists(Join(src, "f" + std::to_string(i)))) << i;
  }
  // Nothing was moved, so dest was never created.
  EXPECT_FALSE(platform::DirectoryExists(dest));
}

TEST_F(MoveFixture, TheSourceItselfUnderAnotherSpellingIsInPlace) {
  Put(Join(dest, "name"), "data");
  const std::string spelled = Join(Join(dest, "."), "name");
  // Subfolder ".\\" places the target directly in dest. Both found paths are the target under two
  // spellings, so nothing is moved and nothing is deleted as a further copy.
  Rows({{Entry("name", 4, "data", ".\\"), {spelled, Join(dest, "name")}}});
  MoveReport report;
  ASSERT_TRUE(MoveFoundFiles(list, dest, kMoveOptions, {}, nullptr, report));
  EXPECT_TRUE(report.Moved.empty());
  EXPECT_TRUE(report.Deleted.empty());
  EXPECT_EQ(ContentOf(Join(dest, "name")), "data");
}

TEST_F(MoveFixture, AFailureStopsTheMoveAndLosesNothing) {
  const std::string first = Join(src, "1"), second = Join(src, "2"), third = Join(src, "3");
  Put(first, "one");
  Put(second, "two");
  Put(third, "three");
  Put(Join(src, "keep"), "");
  // A file where the second entry's folder would have to be.
  Put(Join(dest, "blocked"), "in the way");
  // Entry two's subfolder is the existing file "blocked", so its folder cannot be made.
  Rows({{Entry("one", 3, "one"), {first}},
        {Entry("two", 3, "two", "blocked\\"), {second}},
        {Entry("three", 5, "three"), {third}}});
  MoveReport report;
  crclist::TCRCBase moved;
  // The move returns false and records the failure.
  EXPECT_FALSE(MoveFoundFiles(list, dest, kMoveOptions, {}, &moved, report));
  EXPECT_TRUE(report.Failed);
  EXPECT_TRUE(report.FailureMessage.starts_with("\x83\x74\x83\x40\x83\x43\x83\x8B"));
  // Entry one moved before the failure and is recorded; two stays at its source.
  EXPECT_EQ(moved.GetCount(), 1);
  EXPECT_EQ(ContentOf(Join(dest, "one")), "one");
  EXPECT_EQ(ContentOf(second), "two");
  EXPECT_EQ(ContentOf(third), "three");  // not reached
}

TEST_F(MoveFixture, AcrossFileSystemsTheCopyIsCheckedBeforeTheSourceGoes) {
  const std::string other = "/dev/shm";
  // Skipped where /dev/shm is missing or is the same as the temporary folder.
  if (!platform::DirectoryExists(other) || platform::SameFile(other, dir.path())) {
    GTEST_SKIP() << "no second file system";
  }
  TempDir unused;
  // The target is named after the temporary folder so separate runs do not collide.
  const std::string target_dir =
      Join(other, "kessel-move-" + platform::ExtractFileName(dir.path()));
  const std::string file = Join(src, "big");
  const std::string content(300000, 'q');
  Put(file, content);
  Rows({{Entry("big", int32_t(content.size()), content), {file}}});
  MoveReport report;
  const bool ok = MoveFoundFiles(list, target_dir, kMoveOptions, {}, nullptr, report);
  const std::string moved_to = ContentOf(Join(target_dir, "big"));
  // Removed before the expectations so a failing check leaves nothing behind.
  std::filesystem::remove_all(platform::Cp932ToUtf8(target_dir));
  EXPECT_TRUE(ok);
  EXPECT_EQ(moved_to, content);
  // The copy's content matches and the source is gone.
  EXPECT_FALSE(platform::FileExists(file));
}

TEST_F(MoveFixture, MoveFilesToRunsTheThreeAfterMoveSteps) {
  const std::string crcfile = dir / "crcfile.db", static_db = dir / "static.db",
                    cache_db = dir / "foldercache.db";
  Put(dir / "set.sfv", "one.bin 7A6C86F1\r\ntwo.bin 11CA8A66\r\n");  // CRCs of "one", "two"
  // Guards that the sfv lines hold the CRCs of the file contents.
  ASSERT_EQ(Crc("one"), 0x7A6C86F1u);
  ASSERT_EQ(Crc("two"), 0x11CA8A66u);
  Put(Join(src, "1"), "one");
  Put(Join(src, "2"), "two");
  database::CreateCollectionTables(static_db);
  CRCFileList lists(crcfile);
  FolderCache cache(cache_db);
  int32_t folder = -1;
  cache.RegisterFolder(src, src, folder);
  // Caches src so SearchFromCache finds both files.
  ASSERT_TRUE(cache.StartCache(folder, true, 2, BuildTiming{20})->WaitFinished(60000));
  // -1 adds the collection without a category.
  const int32_t id = lists.AddCRCFile(dir / "set.sfv", -1).CollectionId;
  ASSERT_TRUE(lists.LoadCollection(id, list.GetList()));
  list.ShowList();
  list.SearchFromCache(cache_db);
  ASSERT_EQ(list.GetResultText(), "2 files OK, 0 files missed or damaged");

  RunningRegistrations registrations;
  MoveReport report;
  // Runs the default after-move steps. Registration may finish in the background, so the test
  // waits up to 30 seconds before checking.
  const MoveFilesToResult result =
      MoveFilesTo(list, dest, id, "set.sfv", AfterMoveSteps{},
                  MoveContext{lists, cache, static_db, registrations}, report);
  ASSERT_TRUE(registrations.WaitForNone(30000));
  EXPECT_TRUE(result.Ok);
  EXPECT_EQ(result.MovedEntries, 2);
  EXPECT_TRUE(result.Registered);
  EXPECT_TRUE(result.CollectionRemoved);
  // The moved rows leave the list, the collection leaves the tree, and src's cache rows go because
  // their files moved away.
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_TRUE(lists.LoadTree().empty());
  EXPECT_EQ(cache.CachedFileCount(folder), 0);
  // The collection is registered in the static database under "set.sfv" with both entries.
  const int32_t registered = database::FindCollectionId(static_db, "set.sfv");
  ASSERT_NE(registered, -1);
  crclist::TCRCBase stored;
  ASSERT_TRUE(database::SelectCollectionEntries(static_db, registered, &stored));
  EXPECT_EQ(stored.GetCount(), 2);
  EXPECT_EQ(ContentOf(Join(dest, "one.bin")), "one");
  EXPECT_EQ(ContentOf(Join(dest, "two.bin")), "two");
}

TEST_F(MoveFixture, FoldersForSelectionsAndTheirSearchAndMove) {
  CRCFileList lists(dir / "crcfile.db");
  FolderCache cache(dir / "foldercache.db");
  Put(dir / "xyz.sfv", "one.bin 7A6C86F1\r\n");
  Put(dir / "two.sfv", "two.bin 11CA8A66\r\n");
  Put(dir / "none.sfv", "none.bin 12345678\r\n");
  const int32_t cat = lists.AddCategory("cat");
  const int32_t xyz = lists.AddCRCFile(dir / "xyz.sfv", -1).CollectionId;
  lists.AddCRCFile(dir / "two.sfv", cat);
  lists.AddCRCFile(dir / "none.sfv", cat);
  const std::vector<TreeNode> tree = lists.LoadTree();
  const TreeNode& category = tree[0];
  const TreeNode& top = tree[1];
  // The category holds none.sfv and two.sfv, in that order. tree[0] is the category and tree[1]
  // the top-level xyz.sfv.
  ASSERT_EQ(category.Children.size(), 2u);
  const std::string base = dir / "collections";

  // A top-level collection proposes base\xyz, one in a category base\cat\name.
  EXPECT_EQ(ProposeFolder(lists, base, ReferenceOf(tree, {&top})), Join(base, "xyz"));
  // A selected category is referred to through its first child, none.sfv.
  EXPECT_EQ(ProposeFolder(lists, base, ReferenceOf(tree, {&category})),
            Join(Join(base, "cat"), "none"));
  // An empty selection refers to no collection.
  EXPECT_EQ(ReferenceOf(tree, {}).CollectionId, -1);

  // One folder for a collection of the category; the other has none and is passed over.
  SetFolderOfSelection(lists, {&category.Children[1]}, dest);
  EXPECT_EQ(ProposeFolder(lists, base, ReferenceOf(tree, {&category.Children[1]})), dest);
  // The top-level collection gets its own folder, dest/top.
  SetFolderOfSelection(lists, {&top}, Join(dest, "top"));
  Put(Join(src, "1"), "one");
  Put(Join(src, "2"), "two");
  int32_t folder = -1;
  cache.RegisterFolder(src, src, folder);
  ASSERT_TRUE(cache.StartCache(folder, true, 2, BuildTiming{20})->WaitFinished(60000));
  RunningRegistrations registrations;
  std::vector<std::string> moved;
  // The empty static database path is passed through MoveContext. The callback receives each moved
  // collection with its result; the category's none.sfv, which has no folder, does not appear.
  MultiMove({&category, &top}, AfterMoveSteps{}, MoveContext{lists, cache, "", registrations}, "",
            [&](const TreeNode& node, const MoveFilesToResult& result, const MoveReport&) {
              moved.push_back(node.Text + ":" + std::to_string(result.MovedEntries));
            });
  // The category's collection comes first, then the top-level one, each with one file.
  EXPECT_EQ(moved, (std::vector<std::string>{"two.sfv:1", "xyz.sfv:1"}));
  EXPECT_EQ(ContentOf(Join(dest, "two.bin")), "two");
  EXPECT_EQ(ContentOf(Join(Join(dest, "top"), "one.bin")), "one");
  EXPECT_EQ(xyz, top.Rec.CollectionId);
}

TEST(ProposedFolder, CollectionDirCategoryAndNameWithoutExtension) {
  const std::string base = std::string("base") + platform::PathDelim;
  // A delimiter is added when base lacks one, and only the last extension is dropped, so
  // "xyz.tar.sfv" gives "xyz.tar".
  EXPECT_EQ(ProposedCollectionFolder("base", "", "xyz.sfv"), base + "xyz");
  EXPECT_EQ(ProposedCollectionFolder(base, "cat", "xyz.tar.sfv"),
            base + "cat" + platform::PathDelim + "xyz.tar");
}

}  // namespace
