/*
 * Carries out the finder's move commands on a collection's search results. MoveFilesTo moves the
 * found files, runs the chosen after-move steps against static.db, crcfile.db and the folder
 * cache, then reloads the list. The folder helpers look up or build a collection's target folder,
 * and CollectionsToMove expands selected categories into the collections that MultiMove searches
 * and moves one by one.
 */
#include "kessel/moveactions.h"

#include "platform/path.h"

namespace kessel {

MoveFilesToResult MoveFilesTo(ResultList& list, const std::string& folder, int32_t collection_id,
                              const std::string& collection_name, const AfterMoveSteps& steps,
                              const MoveContext& context, MoveReport& report,
                              const ResultList::Progress& progress) {
  MoveFilesToResult result;
  // An empty folder returns the default result: Ok false, nothing moved.
  if (folder.empty()) return result;
  crclist::TCRCBase moved;
  // moved collects the entries whose file was moved; every after-step below works only from it.
  result.Ok = MoveFoundFiles(list, folder, kMoveOptions, progress, &moved, report);
  result.MovedEntries = moved.GetCount();
  // With nothing moved, the steps and the reload are skipped and the list stays as MoveFoundFiles
  // left it.
  if (moved.GetCount() > 0) {
    if (steps.AddToStaticDB && !context.StaticDBPath.empty()) {
      // The registration is only started here; Registered records the start, not its outcome.
      TRegistToStaticThread::Start(context.StaticDBPath, context.Registrations, moved,
                                   collection_name);
      result.Registered = true;
    }
    if (steps.RemoveFromCRC) {
      result.CollectionRemoved = context.Collections.RemoveMovedFiles(collection_id, moved) ==
                                 CRCFileList::MovedRemoval::CollectionRemoved;
    }
    if (steps.RemoveFromFolder) context.Cache.RemoveFilesByCRC(moved);
    // The rows are built again from the database, as a new selection of the node would.
    list.Clear();
    list.GetList().Clear();
    // When the collection was removed, the list is shown empty.
    if (!result.CollectionRemoved)
      context.Collections.LoadCollection(collection_id, list.GetList());
    list.ShowList();
  }
  return result;
}

std::string ProposedCollectionFolder(const std::string& collection_dir, const std::string& category,
                                     const std::string& collection_name) {
  // For example, "D:\Coll", category "Games" and "Set.dat" give "D:\Coll\Games\Set".
  std::string folder = platform::IncludeTrailingPathDelimiter(collection_dir);
  if (!category.empty()) folder += category + platform::PathDelim;
  folder += platform::ChangeFileExt(collection_name, "");
  return folder;
}

std::vector<const TreeNode*> CollectionsToMove(const std::vector<const TreeNode*>& selected) {
  std::vector<const TreeNode*> out;
  for (const TreeNode* node : selected) {
    // Any other node counts as a category and adds its children, so an empty category adds
    // nothing; a collection selected along with its category appears twice.
    if (node->IsCollection()) {
      out.push_back(node);
    } else {
      for (const TreeNode& child : node->Children) out.push_back(&child);
    }
  }
  return out;
}

FolderReference ReferenceOf(const std::vector<TreeNode>& tree,
                            const std::vector<const TreeNode*>& selected) {
  FolderReference ref;
  const auto category_of = [&](const TreeNode& collection) {
    const TreeNode* category = FindCategory(tree, collection.Rec.CategoryId);
    return category ? category->Text : std::string();
  };
  // A selected collection wins over any category, whatever their order in the selection.
  for (const TreeNode* node : selected) {
    if (node->IsCollection()) {
      return {node->Rec.CollectionId, node->Text, category_of(*node)};
    }
  }
  for (const TreeNode* node : selected) {
    if (!node->Children.empty()) {
      const TreeNode& first = node->Children.front();
      return {first.Rec.CollectionId, first.Text, node->Text};
    }
  }
  return ref;
}

std::string ProposeFolder(const CRCFileList& lists, const std::string& collection_dir,
                          const FolderReference& reference) {
  if (reference.CollectionId != -1) {
    const std::string stored = lists.GetCollectionFolder(reference.CollectionId);
    if (!stored.empty()) return stored;
  }
  return ProposedCollectionFolder(collection_dir, reference.Category, reference.Name);
}

void SetFolderOfSelection(const CRCFileList& lists, const std::vector<const TreeNode*>& selected,
                          const std::string& folder) {
  for (const TreeNode* node : CollectionsToMove(selected)) {
    lists.SetCollectionFolder(node->Rec.CollectionId, folder);
  }
}

void MultiMove(
    const std::vector<const TreeNode*>& selected, const AfterMoveSteps& steps,
    const MoveContext& context, const std::string& download_db_path,
    const std::function<void(const TreeNode&, const MoveFilesToResult&, const MoveReport&)>& done) {
  for (const TreeNode* node : CollectionsToMove(selected)) {
    const std::string folder = context.Collections.GetCollectionFolder(node->Rec.CollectionId);
    // A collection without a stored folder is skipped, and done is not called for it.
    if (folder.empty()) continue;
    ResultList list;
    context.Collections.LoadCollection(node->Rec.CollectionId, list.GetList());
    list.ShowList();
    // Both searches run before the move, so MoveFilesTo works on what either database found.
    list.SearchFromDB(download_db_path);
    list.SearchFromCache(context.Cache.GetDatabasePath());
    list.GetResultText();
    MoveReport report;
    const MoveFilesToResult result =
        MoveFilesTo(list, folder, node->Rec.CollectionId, node->Text, steps, context, report);
    if (done) done(*node, result, report);
  }
}

}  // namespace kessel
