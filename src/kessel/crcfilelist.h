// crcfile.db: the collections of the finder's CRC list tree, grouped into categories,
// each with its entries and destination folder. These are the operations behind the
// tree; the tree itself is a model of plain nodes that the window shows and the command
// line prints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "crclist/basecrc.h"

namespace kessel {

// What a node stands for: a category has CollectionId -1; a collection keeps the category
// it was loaded or added under (-1 for none).
struct TDBRec {
  int32_t CollectionId = -1;
  int32_t CategoryId = -1;
};

struct TreeNode {
  std::string Text;
  TDBRec Rec;
  std::vector<TreeNode> Children;  // a category's collections

  bool IsCollection() const { return Rec.CollectionId != -1; }
  bool IsCategory() const { return Rec.CollectionId == -1; }
};

enum class AddListResult {
  Added,
  NotAList,    // no reader for the extension
  Missing,     // the file does not exist
  Unreadable,  // it exists but cannot be read
  Refused,     // the database would not take the collection
};

struct AddListOutcome {
  AddListResult Result = AddListResult::NotAList;
  int32_t CollectionId = -1;
  int Entries = 0;
  std::string Name;  // the file name, which names the collection
};

class CRCFileList {
 public:
  explicit CRCFileList(std::string database_path) : DatabasePath(std::move(database_path)) {}

  const std::string& GetDatabasePath() const { return DatabasePath; }

  // Creates the schema when needed; categories in name order, each with its collections
  // in name order, then the collections without a category in name order.
  std::vector<TreeNode> LoadTree() const;
  // Reads a CRC list file (the reader chosen by its extension) and adds it as a
  // collection named after the file, under category_id (-1: none). A missing or
  // unreadable file adds nothing.
  AddListOutcome AddCRCFile(const std::string& path, int32_t category_id) const;
  // The new category's id, or -1.
  int32_t AddCategory(const std::string& name) const;
  bool RemoveCollection(int32_t collection_id) const;
  // with_collections false: its collections stay, without a category.
  void RemoveCategory(int32_t category_id, bool with_collections) const;
  bool RenameCollection(int32_t collection_id, const std::string& name) const;
  bool RenameCategory(int32_t category_id, const std::string& name) const;
  void SetCategory(int32_t collection_id, int32_t category_id) const;
  // Empties the list and loads the collection's entries into it, in file name order.
  bool LoadCollection(int32_t collection_id, crclist::TCRCBase& list) const;
  // The number of the collection's entries, -1 when it cannot be counted.
  int32_t EntryCount(int32_t collection_id) const;

  enum class MovedRemoval { Kept, CollectionRemoved, Unknown };
  // Removes the collection's entries having a CRC of the moved list; a collection left
  // empty is removed.
  MovedRemoval RemoveMovedFiles(int32_t collection_id, crclist::TCRCBase& moved) const;

  // "" when none is stored. Setting does nothing for the id -1.
  std::string GetCollectionFolder(int32_t collection_id) const;
  void SetCollectionFolder(int32_t collection_id, const std::string& folder) const;

 private:
  std::string DatabasePath;
};

// The node for a collection or category id in a loaded tree, or null.
const TreeNode* FindCollection(const std::vector<TreeNode>& tree, int32_t collection_id);
const TreeNode* FindCategory(const std::vector<TreeNode>& tree, int32_t category_id);

}  // namespace kessel
