// The finder's move commands without their windows: moving a collection's found files
// with the after-move steps, the folder proposed for a collection, and the collections a
// search-and-move of several tree nodes works through.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kessel/crcfilelist.h"
#include "kessel/foldercache.h"
#include "kessel/movefiles.h"
#include "kessel/registstatic.h"
#include "kessel/resultlist.h"

namespace kessel {

// The three options of the "オプション" menu.
struct AfterMoveSteps {
  bool AddToStaticDB = true;
  bool RemoveFromCRC = true;
  bool RemoveFromFolder = true;
};

// Where the move's after-steps write.
struct MoveContext {
  const CRCFileList& Collections;
  const FolderCache& Cache;
  std::string StaticDBPath;  // "" when static.db does not exist: no registration
  RunningRegistrations& Registrations;
};

struct MoveFilesToResult {
  bool Ok = false;          // MoveFoundFiles succeeded
  int MovedEntries = 0;     // entries of which a file was moved
  bool Registered = false;  // a registration into static.db was started
  bool CollectionRemoved = false;
};

// Moves the found files of the collection in the list into folder (options 5), then, when
// anything was moved: registers the moved entries in static.db under the collection's
// name, removes them from the collection (an emptied collection goes), and removes the
// folder-cache rows with their CRCs, each as its step asks. The list is then loaded
// again from crcfile.db (empty when the collection went). Nothing happens for an empty
// folder.
MoveFilesToResult MoveFilesTo(ResultList& list, const std::string& folder, int32_t collection_id,
                              const std::string& collection_name, const AfterMoveSteps& steps,
                              const MoveContext& context, MoveReport& report,
                              const ResultList::Progress& progress = {});

// The folder proposed for a collection without a stored one: collection_dir, then the
// category's name and a delimiter when there is a category, then the collection's name
// without its last extension.
std::string ProposedCollectionFolder(const std::string& collection_dir, const std::string& category,
                                     const std::string& collection_name);

// The collections that a search-and-move of the selected nodes works through, in order:
// a selected collection itself, a selected category's collections.
std::vector<const TreeNode*> CollectionsToMove(const std::vector<const TreeNode*>& selected);

// The collection whose folder stands for a selection when one folder is chosen for all
// of it: the first selected collection (with its category's name when it has one), else
// the first child of the first selected category that has children; id -1 when neither.
struct FolderReference {
  int32_t CollectionId = -1;
  std::string Name;
  std::string Category;
};
FolderReference ReferenceOf(const std::vector<TreeNode>& tree,
                            const std::vector<const TreeNode*>& selected);
// The folder proposed for a reference: its stored folder, else one under collection_dir.
std::string ProposeFolder(const CRCFileList& lists, const std::string& collection_dir,
                          const FolderReference& reference);
// Stores folder for every selected collection and every collection of a selected category.
void SetFolderOfSelection(const CRCFileList& lists, const std::vector<const TreeNode*>& selected,
                          const std::string& folder);

// Searches every collection of the selection that has a stored folder in both databases
// and moves what was found there, with the after-move steps; a collection without a
// folder is passed over. done is told each collection moved, with its move's result.
void MultiMove(
    const std::vector<const TreeNode*>& selected, const AfterMoveSteps& steps,
    const MoveContext& context, const std::string& download_db_path,
    const std::function<void(const TreeNode&, const MoveFilesToResult&, const MoveReport&)>& done);

}  // namespace kessel
