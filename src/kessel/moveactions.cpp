#include "kessel/moveactions.h"

#include "platform/path.h"

namespace kessel {

MoveFilesToResult MoveFilesTo(ResultList& list, const std::string& folder, int32_t collection_id,
                              const std::string& collection_name, const AfterMoveSteps& steps,
                              const MoveContext& context, MoveReport& report,
                              const ResultList::Progress& progress) {
  MoveFilesToResult result;
  if (folder.empty()) return result;
  crclist::TCRCBase moved;
  result.Ok = MoveFoundFiles(list, folder, kMoveOptions, progress, &moved, report);
  result.MovedEntries = moved.GetCount();
  if (moved.GetCount() > 0) {
    if (steps.AddToStaticDB && !context.StaticDBPath.empty()) {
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
    if (!result.CollectionRemoved)
      context.Collections.LoadCollection(collection_id, list.GetList());
    list.ShowList();
  }
  return result;
}

std::string ProposedCollectionFolder(const std::string& collection_dir, const std::string& category,
                                     const std::string& collection_name) {
  std::string folder = platform::IncludeTrailingPathDelimiter(collection_dir);
  if (!category.empty()) folder += category + platform::PathDelim;
  folder += platform::ChangeFileExt(collection_name, "");
  return folder;
}

std::vector<const TreeNode*> CollectionsToMove(const std::vector<const TreeNode*>& selected) {
  std::vector<const TreeNode*> out;
  for (const TreeNode* node : selected) {
    if (node->IsCollection()) {
      out.push_back(node);
    } else {
      for (const TreeNode& child : node->Children) out.push_back(&child);
    }
  }
  return out;
}

}  // namespace kessel
