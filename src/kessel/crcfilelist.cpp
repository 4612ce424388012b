/*
 * Carries out the collection and category operations on crcfile.db by calling the database layer
 * with the stored path, creating the schema first where a method may be the first to touch the
 * file. LoadTree builds a two-level tree of plain nodes from categories and their collections,
 * plus top-level nodes for collections without a category; FindCollection and FindCategory search
 * such a tree. AddCRCFile checks the extension and existence, parses the list with the loader,
 * then inserts the collection and its entries, reporting each kind of failure as its own outcome.
 */
#include "kessel/crcfilelist.h"

#include <cstdlib>
#include <exception>

#include "crclist/loader.h"
#include "database/collection.h"
#include "database/db_operate.h"
#include "database/sqlformat.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/text.h"

namespace kessel {
namespace {

// The listings give "id=name" lines.
template <typename AddNode>
void ForEachListed(const database::NameValueList& list, AddNode add) {
  // strtol turns the name part into the id; a name that is not a number gives 0.
  for (std::size_t i = 0; i < list.Count(); ++i) {
    add(static_cast<int32_t>(std::strtol(list.Name(i).c_str(), nullptr, 10)),
        list.ValueFromIndex(i));
  }
}

// The extensions the loader has a reader for.
bool HasListExtension(const std::string& path) {
  const std::string ext = platform::ExtractFileExt(path);
  // Each known extension is compared with SameText against the path's extension.
  for (const char* known : {".sfv", ".csv", ".crc"}) {
    if (platform::SameText(ext, known)) return true;
  }
  return false;
}

}  // namespace

std::vector<TreeNode> CRCFileList::LoadTree() const {
  database::CreateCollectionTables(DatabasePath);
  std::vector<TreeNode> tree;
  database::NameValueList categories;
  database::SelectCategories(DatabasePath, categories);
  // Each category becomes a node with CollectionId -1, so IsCategory holds for it, and its
  // collections become its children carrying both ids.
  ForEachListed(categories, [&](int32_t category_id, std::string name) {
    TreeNode category{std::move(name), {-1, category_id}, {}};
    database::NameValueList collections;
    database::SelectCollectionsOfCategory(DatabasePath, category_id, collections);
    ForEachListed(collections, [&](int32_t id, std::string text) {
      category.Children.push_back({std::move(text), {id, category_id}, {}});
    });
    tree.push_back(std::move(category));
  });
  database::NameValueList loose;
  // Category id -1 selects the collections without a category; they are appended at the top level
  // after every category.
  database::SelectCollectionsOfCategory(DatabasePath, -1, loose);
  ForEachListed(loose, [&](int32_t id, std::string text) {
    tree.push_back({std::move(text), {id, -1}, {}});
  });
  return tree;
}

AddListOutcome CRCFileList::AddCRCFile(const std::string& path, int32_t category_id) const {
  AddListOutcome out;
  out.Name = platform::ExtractFileName(path);
  if (!HasListExtension(path)) {
    out.Result = AddListResult::NotAList;
    return out;
  }
  // The readers take a missing file for an empty list; a file that is not there adds
  // no collection.
  if (!platform::FileExists(path)) {
    // A folder at the path is not a file, so it is reported as Unreadable rather than Missing.
    out.Result =
        platform::DirectoryExists(path) ? AddListResult::Unreadable : AddListResult::Missing;
    return out;
  }
  crclist::TCRCFileLoader loader;
  // A parse error thrown by the loader is treated the same as a Load that returns false.
  try {
    if (!loader.Load(path)) {
      out.Result = AddListResult::Unreadable;
      return out;
    }
  } catch (const std::exception&) {
    out.Result = AddListResult::Unreadable;
    return out;
  }
  // Refused is set before the database steps, so an id of -1 or any exception thrown below returns
  // it unchanged.
  out.Result = AddListResult::Refused;
  try {
    database::CreateCollectionTables(DatabasePath);
    const int32_t id = database::InsertCollection(DatabasePath, out.Name, category_id);
    if (id == -1) return out;
    database::InsertCollectionEntries(DatabasePath, id, loader.GetList());
    out.Result = AddListResult::Added;
    out.CollectionId = id;
    // Entries is the size of the loaded list, not a count read back from the database.
    out.Entries = loader.GetList()->GetCount();
  } catch (const std::exception&) {
  }
  return out;
}

int32_t CRCFileList::AddCategory(const std::string& name) const {
  database::CreateCollectionTables(DatabasePath);
  return database::InsertCategory(DatabasePath, name);
}

bool CRCFileList::RemoveCollection(int32_t collection_id) const {
  return database::DeleteCollection(DatabasePath, collection_id);
}

void CRCFileList::RemoveCategory(int32_t category_id, bool with_collections) const {
  database::DeleteCategory(DatabasePath, category_id, with_collections);
}

bool CRCFileList::RenameCollection(int32_t collection_id, const std::string& name) const {
  return database::UpdateCollectionName(DatabasePath, collection_id, name);
}

bool CRCFileList::RenameCategory(int32_t category_id, const std::string& name) const {
  return database::UpdateCategoryName(DatabasePath, category_id, name);
}

void CRCFileList::SetCategory(int32_t collection_id, int32_t category_id) const {
  database::UpdateCollectionCategory(DatabasePath, collection_id, category_id);
}

bool CRCFileList::LoadCollection(int32_t collection_id, crclist::TCRCBase& list) const {
  list.Clear();
  return database::SelectCollectionEntries(DatabasePath, collection_id, &list);
}

int32_t CRCFileList::EntryCount(int32_t collection_id) const {
  database::TSQLiteDB db;
  database::TFreeSQLiteResult rows;
  // Failing to open, failing to run the count or not getting exactly one row all give -1, which an
  // empty collection's count of 0 never equals.
  if (!db.Open(DatabasePath, false) ||
      !db.Exec(database::FormatSQL(
                   "SELECT COUNT(collectionid) FROM collection_crcdata WHERE collectionid = %d;",
                   {collection_id}),
               &rows) ||
      rows->Next() != 1) {
    return -1;
  }
  return rows->GetInt(0);
}

CRCFileList::MovedRemoval CRCFileList::RemoveMovedFiles(int32_t collection_id,
                                                        crclist::TCRCBase& moved) const {
  // An empty moved list or the id -1 deletes nothing and reports Unknown.
  if (moved.GetCount() == 0 || collection_id == -1) return MovedRemoval::Unknown;
  const int32_t left = database::DeleteEntriesByCRC(DatabasePath, collection_id, &moved);
  // A result of -1 is taken as a failed delete; a positive one as entries still in the collection.
  if (left == -1) return MovedRemoval::Unknown;
  if (left > 0) return MovedRemoval::Kept;
  // No entries are left, so the collection row itself is deleted too.
  database::DeleteCollection(DatabasePath, collection_id);
  return MovedRemoval::CollectionRemoved;
}

std::string CRCFileList::GetCollectionFolder(int32_t collection_id) const {
  return database::SelectCollectionFolder(DatabasePath, collection_id);
}

void CRCFileList::SetCollectionFolder(int32_t collection_id, const std::string& folder) const {
  // -1 stands for no collection, so no folder is stored for it.
  if (collection_id == -1) return;
  database::StoreCollectionFolder(DatabasePath, collection_id, folder);
}

const TreeNode* FindCollection(const std::vector<TreeNode>& tree, int32_t collection_id) {
  for (const TreeNode& node : tree) {
    // Searches depth first through children as well, returning the first match.
    if (node.IsCollection() && node.Rec.CollectionId == collection_id) return &node;
    if (const TreeNode* child = FindCollection(node.Children, collection_id)) return child;
  }
  return nullptr;
}

const TreeNode* FindCategory(const std::vector<TreeNode>& tree, int32_t category_id) {
  for (const TreeNode& node : tree) {
    // Only the top level is searched: in a tree from LoadTree, categories never sit below another
    // node.
    if (node.IsCategory() && node.Rec.CategoryId == category_id) return &node;
  }
  return nullptr;
}

}  // namespace kessel
