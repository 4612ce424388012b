// The collections of crcfile.db behind the CRC list tree.
#include "kessel/crcfilelist.h"

#include <gtest/gtest.h>

#include "fixture.h"

using namespace kessel;
using namespace kessel_test;

namespace {

// The tree as lines: "name(collection id)" with two blanks in front of a child.
std::vector<std::string> Lines(const std::vector<TreeNode>& tree) {
  // Categories are shown in brackets and their children indented. It also checks that each child
  // carries its parent's category id.
  std::vector<std::string> out;
  for (const TreeNode& node : tree) {
    out.push_back(node.IsCategory() ? "[" + node.Text + "]" : node.Text);
    for (const TreeNode& child : node.Children) {
      EXPECT_EQ(child.Rec.CategoryId, node.Rec.CategoryId);
      out.push_back("  " + child.Text);
    }
  }
  return out;
}

// Each test gets an empty crcfile.db in its own temp folder. The SFV has two entries after a
// comment line; the CSV has one entry with size 5 and subdir cd1.
struct ListsFixture : ::testing::Test {
  TempDir dir;
  CRCFileList lists{dir / "crcfile.db"};
  std::string sfv = dir / "b.sfv";
  std::string csv = dir / "a.csv";
  void SetUp() override {
    Put(sfv, "; comment\r\none.rar 0000FFFF\r\ntwo.rar DEADBEEF\r\n");
    Put(csv, "x.bin,5,1234FEDC,cd1\r\n");
  }
};

// The tree lists categories before top-level collections, each sorted by name, and -1 adds at the
// top level. The same file may be added more than once, each time as a new collection.
TEST_F(ListsFixture, TreeInNameOrderCategoriesFirst) {
  EXPECT_TRUE(lists.LoadTree().empty());
  const int32_t zeta = lists.AddCategory("zeta"), alpha = lists.AddCategory("alpha");
  ASSERT_NE(zeta, -1);
  ASSERT_NE(alpha, -1);
  EXPECT_EQ(lists.AddCRCFile(sfv, zeta).Result, AddListResult::Added);
  EXPECT_EQ(lists.AddCRCFile(csv, zeta).Result, AddListResult::Added);
  const AddListOutcome top = lists.AddCRCFile(sfv, -1);
  EXPECT_EQ(top.Result, AddListResult::Added);
  EXPECT_EQ(top.Entries, 2);
  EXPECT_EQ(top.Name, "b.sfv");
  EXPECT_EQ(lists.AddCRCFile(csv, -1).Result, AddListResult::Added);
  EXPECT_EQ(Lines(lists.LoadTree()), (std::vector<std::string>{"[alpha]", "[zeta]", "  a.csv",
                                                               "  b.sfv", "a.csv", "b.sfv"}));
  const std::vector<TreeNode> tree = lists.LoadTree();
  const TreeNode* found = FindCollection(tree, top.CollectionId);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Rec.CategoryId, -1);
  EXPECT_EQ(lists.EntryCount(top.CollectionId), 2);

  crclist::TCRCBase entries;
  // A fresh copy of the CSV is read back to check that size and subdir survive storage.
  ASSERT_TRUE(lists.LoadCollection(lists.AddCRCFile(csv, -1).CollectionId, entries));
  ASSERT_EQ(entries.GetCount(), 1);
  EXPECT_EQ(entries.GetItem(0)->Size, 5);
  EXPECT_EQ(entries.GetItem(0)->SubDir, "cd1");
}

// A missing file, an unknown or absent extension, and a folder path all add nothing. A folder
// named like a list passes the name check but cannot be read.
TEST_F(ListsFixture, FilesThatAreNoListAddNothing) {
  Put(dir / "notes.txt", "x 12345678");
  const struct {
    std::string path;
    AddListResult result;
  } cases[] = {
      {dir / "missing.csv", AddListResult::Missing},
      {dir / "notes.txt", AddListResult::NotAList},
      {dir / "noextension", AddListResult::NotAList},
      {dir.path(), AddListResult::NotAList},
  };
  for (const auto& c : cases) EXPECT_EQ(lists.AddCRCFile(c.path, -1).Result, c.result) << c.path;
  ASSERT_TRUE(platform::CreateDir(dir / "folder.sfv"));
  EXPECT_EQ(lists.AddCRCFile(dir / "folder.sfv", -1).Result, AddListResult::Unreadable);
  EXPECT_TRUE(lists.LoadTree().empty());
}

// The names contain an apostrophe. The folder set for id -1 must not show in the tree or disturb
// the real collection.
TEST_F(ListsFixture, RenamesCategoriesAndFolders) {
  const int32_t cat = lists.AddCategory(kTrickyName);
  const int32_t id = lists.AddCRCFile(sfv, cat).CollectionId;
  EXPECT_TRUE(lists.RenameCollection(id, "O'Brien"));
  EXPECT_TRUE(lists.RenameCategory(cat, "cat"));
  lists.SetCollectionFolder(id, dir / "O'Brien");
  lists.SetCollectionFolder(-1, "ignored");
  EXPECT_EQ(lists.GetCollectionFolder(id), dir / "O'Brien");
  EXPECT_EQ(Lines(lists.LoadTree()), (std::vector<std::string>{"[cat]", "  O'Brien"}));

  // Without its collections, a category's collections move to the top level.
  lists.RemoveCategory(cat, false);
  EXPECT_EQ(Lines(lists.LoadTree()), (std::vector<std::string>{"O'Brien"}));
  const int32_t other = lists.AddCategory("other");
  lists.SetCategory(id, other);
  lists.RemoveCategory(other, true);
  EXPECT_TRUE(lists.LoadTree().empty());
}

// Entries are matched by CRC. The first call removes one of two entries and keeps the collection;
// the second removes the last entry (the first CRC is already gone) and the collection with it.
TEST_F(ListsFixture, RemoveMovedFilesRemovesAnEmptiedCollection) {
  const int32_t id = lists.AddCRCFile(sfv, -1).CollectionId;
  crclist::TCRCBase moved;
  crclist::TFileInfo e;
  e.CRC = 0x0000FFFF;
  moved.Add(&e);
  EXPECT_EQ(lists.RemoveMovedFiles(id, moved), CRCFileList::MovedRemoval::Kept);
  EXPECT_EQ(lists.EntryCount(id), 1);
  e.CRC = 0xDEADBEEF;
  moved.Add(&e);
  EXPECT_EQ(lists.RemoveMovedFiles(id, moved), CRCFileList::MovedRemoval::CollectionRemoved);
  EXPECT_TRUE(lists.LoadTree().empty());
}

}  // namespace
